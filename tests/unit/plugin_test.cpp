/*
 * Checks the plugin lifecycle: describe_plugin gives a description, build_plugin turns it into a
 * plugin or refuses it, register_plugin files plugins into a PluginList, and set_up runs the
 * description's setup hook against an application handle. NullApp serves as that handle, and the
 * hook tests record each call in a vector to check order and count.
 */
#include "null_app.h"

#include <shoji/plugin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a plugin with the given name, setting its page script only when one is given;
// release_value takes the build as successful, so the name must not be a reserved one.
std::unique_ptr<shoji::Plugin> plugin_named(std::string name, std::string script = {})
{
    auto description = shoji::describe_plugin(std::move(name));
    if (!script.empty())
        description.page_script = script;
    return shoji::build_plugin(std::move(description)).release_value();
}

// Only the exact names "core" and "shoji" are refused; other case, an added suffix, a colon part
// or an empty name all build and keep the name. A refusal's debug text carries the name in double
// quotes.
TEST(BuildPlugin, RefusesExactlyTheTwoReservedNames)
{
    struct Case {
        std::string name;
        bool refused;
    };
    std::vector<Case> const cases {
        { "core", true }, { "shoji", true }, { "Core", false }, { "core:window", false },
        { "shojix", false }, { "shell", false }, { "Shoji", false }, { "", false },
    };
    for (auto const& c : cases) {
        auto built = shoji::build_plugin(shoji::describe_plugin(c.name));
        EXPECT_EQ(built.is_error(), c.refused) << c.name;
        if (built.is_error())
            EXPECT_NE(built.error().debug().find("\"" + c.name + "\""), std::string::npos) << built.error().debug();
        else
            EXPECT_EQ(built.value()->name(), c.name);
    }
}

// Registering a name already in the list drops the earlier plugin and appends the new one at the
// end: "shell" with "old" leaves position 1, and the later "shell" lands last after "Shell", which
// differs by case and so counts as a separate name.
TEST(RegisterPlugin, ReplacesTheSameNameAndKeepsTheOthersInOrder)
{
    shoji::PluginList list;
    shoji::register_plugin(list, plugin_named("a"));
    shoji::register_plugin(list, plugin_named("shell", "old"));
    shoji::register_plugin(list, plugin_named("b"));
    shoji::register_plugin(list, plugin_named("Shell"));
    shoji::register_plugin(list, plugin_named("shell", "new"));

    std::vector<std::string> names;
    for (auto const& plugin : list)
        names.emplace_back(plugin->name());
    EXPECT_EQ(names, (std::vector<std::string> { "a", "b", "Shell", "shell" }));
    EXPECT_EQ(list.back()->description().page_script, "new");
}

// A plugin built and destroyed without set_up runs neither hook. Once set up, a second set_up
// returns no error and does not run setup again, and destruction runs the drop hook once; the
// settings reach setup as given, dumped here as JSON.
TEST(Plugin, SetsUpOnceWithItsSettingsAndRunsTheDropHookOnlyWhenSetUp)
{
    NullApp app;
    std::vector<std::string> seen;
    auto describe = [&] {
        auto description = shoji::describe_plugin("p");
        description.setup = [&](shoji::AppHandle&, nlohmann::json const& settings) -> runtime::Result<void> {
            seen.push_back("setup " + settings.dump());
            return {};
        };
        description.drop_hook = [&](shoji::AppHandle&) { seen.push_back("drop"); };
        return description;
    };

    {
        auto idle = shoji::build_plugin(describe()).release_value();
    }
    EXPECT_TRUE(seen.empty());

    {
        auto plugin = shoji::build_plugin(describe()).release_value();
        EXPECT_FALSE(plugin->set_up(app, nlohmann::json { { "open", true } }).is_error());
        EXPECT_FALSE(plugin->set_up(app, nullptr).is_error());
        EXPECT_EQ(plugin->app(), &app);
    }
    EXPECT_EQ(seen, (std::vector<std::string> { "setup {\"open\":true}", "drop" }));
}

// When setup fails, set_up passes its error on unchanged and app() stays null.
TEST(Plugin, AFailingSetupLeavesThePluginWithoutTheApplication)
{
    NullApp app;
    auto description = shoji::describe_plugin("p");
    description.setup = [](shoji::AppHandle&, nlohmann::json const&) -> runtime::Result<void> {
        return runtime::Error::from_message("bad settings");
    };
    auto plugin = shoji::build_plugin(std::move(description)).release_value();
    auto result = plugin->set_up(app, nullptr);
    ASSERT_TRUE(result.is_error());
    EXPECT_EQ(result.error().display(), "bad settings");
    EXPECT_EQ(plugin->app(), nullptr);
}

}
