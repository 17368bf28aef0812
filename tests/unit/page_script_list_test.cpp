// The scripts a web view adds at document start: the shell's in their order, each
// plugin's wrapped, and the top frame's key only beside a command-call script.
#include "core/page_script_list.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace {

std::unique_ptr<shoji::Plugin> plugin(std::string name, std::optional<std::string> page_script)
{
    auto description = shoji::describe_plugin(std::move(name));
    description.page_script = std::move(page_script);
    return shoji::build_plugin(std::move(description)).release_value();
}

std::vector<std::string> sources(std::vector<shoji::PageScript> const& scripts)
{
    std::vector<std::string> found;
    for (auto const& script : scripts)
        found.push_back(script.source);
    return found;
}

struct ListCase {
    char const* invocation_script;
    char const* top_frame_key;
    bool key_script; // whether the top frame's key is given to the page
};

TEST(PageScriptList, GivesTheShellsScriptsInTheirOrderAndTheKeyOnlyBesideTheCommandCallScript)
{
    shoji::PluginList plugins;
    shoji::register_plugin(plugins, plugin("hooked", "hook();"));
    shoji::register_plugin(plugins, plugin("plain", std::nullopt));
    static std::array<std::string_view, 2> const global { "global();", "" };

    ListCase const cases[] {
        { "invoke();", "k3y", true },
        { "", "k3y", false }, // with no command-call script to take it away, the key would stay
        { "invoke();", "", false },
    };
    for (auto const& c : cases) {
        shoji::ShellPageScripts shell { "side();", "mend();", c.invocation_script, c.top_frame_key, "core();", "" };
        auto scripts = shoji::page_script_list(shell, "labels();", plugins, shoji::GlobalPageScripts { global });

        std::vector<std::string> expected { "side();" };
        if (c.key_script)
            expected.push_back(shoji::top_frame_key_script(c.top_frame_key));
        expected.push_back("mend();");
        if (*c.invocation_script)
            expected.push_back(c.invocation_script);
        for (char const* rest : { "labels();", "core();", "(function () { hook(); })();", "global();" })
            expected.push_back(rest);
        EXPECT_EQ(sources(scripts), expected) << c.invocation_script << " " << c.top_frame_key;

        std::vector<std::string> const key_origins { "shoji://localhost/*" };
        for (auto const& script : scripts) {
            bool is_key = script.source.find("topFrameKey") != std::string::npos;
            EXPECT_EQ(script.top_frame_only, is_key);
            EXPECT_EQ(script.allow_list, is_key ? key_origins : std::vector<std::string> {});
        }
    }
}

}
