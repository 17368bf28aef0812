// The permission gate of the real context: what a page may call, and from where.

#include <build_app_context.h>

#include <gtest/gtest.h>

namespace {

using shoji::CallerOrigin;

shoji::PermissionGate const& gate()
{
    static auto const context = tolvan::build_app_context();
    return context.permission_gate;
}

bool passes(std::string_view command, std::string_view window = "main", CallerOrigin origin = {})
{
    return shoji::find_grants(gate(), command, window, "main", origin).has_value();
}

TEST(PermissionGate, TableHoldsTheExpansionOfTheDefaultGroups)
{
    auto const& allowed = gate().allowed;
    ASSERT_EQ(allowed.size(), 86u);
    EXPECT_EQ(allowed.begin()->first, "plugin:app|identifier");
    EXPECT_EQ(allowed.rbegin()->first, "plugin:window|title");
    auto by_length = [](auto const& a, auto const& b) { return a.first.size() < b.first.size(); };
    EXPECT_EQ(std::ranges::min_element(allowed, by_length)->first, "plugin:app|name");
    EXPECT_EQ(std::ranges::max_element(allowed, by_length)->first, "plugin:menu|set_as_windows_menu_for_nsapp");
    EXPECT_TRUE(gate().denied.empty());
    for (auto const& [key, grants] : allowed) {
        ASSERT_EQ(grants.size(), 1u) << key;
        EXPECT_TRUE(passes(key)) << key;
    }
    EXPECT_FALSE(shoji::has_app_command_manifest(gate()));
}

TEST(PermissionGate, RefusesWhatNoGrantAdmits)
{
    struct Case {
        std::string_view command;
        std::string_view window;
        CallerOrigin origin;
    } const refused[] = {
        { "plugin:window|set_title", "main", {} },
        { "plugin:shell|execute", "main", {} },
        { "plugin:app|app_hide", "main", {} },
        { "plugin:window|Title", "main", {} },
        { "plugin:window|title ", "main", {} },
        { "Plugin:window|title", "main", {} },
        { "plugin:window|title", "Main", {} },
        { "plugin:window|title", "main2", {} },
        { "plugin:window|title", "mai", {} },
        { "plugin:window|title", "", {} },
        { "plugin:window|title", "main", { CallerOrigin::Kind::Remote, "https://example.com/" } },
        { "plugin:shoji-channel|fetchbody", "main", {} },
        { "greet", "main", {} },
    };
    for (auto const& c : refused)
        EXPECT_FALSE(passes(c.command, c.window, c.origin)) << c.command << " from " << c.window;
}

TEST(WildcardPattern, MatchesTheWholeLabelExactly)
{
    struct Case {
        char const* pattern;
        char const* label;
        bool matches;
    } const cases[] = {
        { "main", "main", true },
        { "main", "main2", false },
        { "main", "Main", false },
        { "main*", "main2", true },
        { "m?in", "main", true },
        { "[mn]ain", "nain", true },
        { "*", "", true },
        { "a*b", "a/x/b", true },
    };
    for (auto const& c : cases) {
        auto pattern = shoji::WildcardPattern::compile(c.pattern);
        ASSERT_FALSE(pattern.is_error()) << c.pattern;
        EXPECT_EQ(pattern.value().matches(c.label), c.matches) << c.pattern << " ~ " << c.label;
    }
}

TEST(WildcardPattern, RefusesMalformedPatterns)
{
    EXPECT_TRUE(shoji::WildcardPattern::compile("[main").is_error());
    EXPECT_TRUE(shoji::WildcardPattern::compile(std::string_view("ma\0in", 5)).is_error());
    auto main = shoji::WildcardPattern::compile("main").release_value();
    EXPECT_FALSE(main.matches(std::string_view("main\0x", 6)));
}

}
