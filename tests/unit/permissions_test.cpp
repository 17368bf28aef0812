// The permission gate of the real context: what a page may call, and from where; and
// a gate made here for what the real table holds none of, its denies.

#include <build_app_context.h>

#include <gtest/gtest.h>

namespace {

using shoji::CallerOrigin;

// Builds the application context once, on the first call, in a function-local static, and hands
// every test the same gate; the reference stays valid because it points into that static.
shoji::PermissionGate const& gate()
{
    static auto const context = tolvan::build_app_context();
    return context.permission_gate;
}

// Asks find_grants whether any grant admits the command from the given window, always with webview
// label "main"; the default origin is a value-initialized CallerOrigin, the same value the deny
// test below uses as its local caller.
bool passes(std::string_view command, std::string_view window = "main", CallerOrigin origin = {})
{
    return shoji::find_grants(gate(), command, window, "main", origin).has_value();
}

// Pins the real table: 86 keys, its first and last key in the map's own order, its shortest and
// longest key, no denies, and no app command manifest.
TEST(PermissionGate, TableHoldsTheExpansionOfTheDefaultGroups)
{
    auto const& allowed = gate().allowed;
    ASSERT_EQ(allowed.size(), 86u);
    EXPECT_EQ(allowed.begin()->first, "plugin:app|identifier");
    EXPECT_EQ(allowed.rbegin()->first, "plugin:window|title");
    // Orders by key length only; min_element and max_element both return the earliest key among
    // equal lengths, so a tie would be decided by map order.
    auto by_length = [](auto const& a, auto const& b) { return a.first.size() < b.first.size(); };
    EXPECT_EQ(std::ranges::min_element(allowed, by_length)->first, "plugin:app|name");
    EXPECT_EQ(std::ranges::max_element(allowed, by_length)->first, "plugin:menu|set_as_windows_menu_for_nsapp");
    EXPECT_TRUE(gate().denied.empty());
    // Each key carries exactly one grant, and that grant must admit a call from window "main" with
    // the default origin.
    for (auto const& [key, grants] : allowed) {
        ASSERT_EQ(grants.size(), 1u) << key;
        EXPECT_TRUE(passes(key)) << key;
    }
    EXPECT_FALSE(shoji::has_app_command_manifest(gate()));
}

// Window labels and command keys are compared exactly: case, a trailing space, a suffix, a prefix
// or an empty label all miss; a remote origin misses even for an allowed command; keys absent from
// the table are refused.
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

// Builds one grant: window and webview labels become compiled wildcard patterns, with
// release_value taking each compile as successful; the origin is local unless a remote pattern is
// given, which then replaces it. An empty label list gives a grant naming no window or no webview.
shoji::CommandGrant grant(std::vector<std::string> windows, std::vector<std::string> webviews = {},
    std::optional<std::string> remote_pattern = std::nullopt)
{
    auto compiled = [](std::vector<std::string> const& texts) {
        std::vector<shoji::WildcardPattern> patterns;
        for (auto const& text : texts)
            patterns.push_back(shoji::WildcardPattern::compile(text).release_value());
        return patterns;
    };
    // Members in order: window patterns, webview patterns, an unset optional, and the origin.
    shoji::CommandGrant made { compiled(windows), compiled(webviews), std::nullopt, shoji::LocalOrigin {} };
    if (remote_pattern)
        made.origin = shoji::RemoteOrigin { shoji::WildcardPattern::compile(*remote_pattern).release_value() };
    return made;
}

// Each key pairs allows with a deny shaped to hit one caller; a matching deny refuses the call
// while callers outside the deny still pass.
TEST(PermissionGate, ADenyThatNamesTheCallerWinsOverItsGrants)
{
    shoji::CommandPermissions table;
    // The same grant on both sides: the deny wins, so "main" is refused.
    table.allowed["plugin:p|both"] = { grant({ "main" }) };
    table.denied["plugin:p|both"] = { grant({ "main" }) };
    // The deny names only "aux", so "main" keeps its allow and "aux" is refused.
    table.allowed["plugin:p|one_window"] = { grant({ "main", "aux" }) };
    table.denied["plugin:p|one_window"] = { grant({ "aux" }) };
    // A deny with no windows but webview "probe" refuses a call from window "main" when its
    // webview is "probe"; webview "main" still passes.
    table.allowed["plugin:p|one_webview"] = { grant({ "main" }) };
    table.denied["plugin:p|one_webview"] = { grant({}, { "probe" }) };
    table.allowed["plugin:p|remote"] = { grant({ "main" }), grant({ "main" }, {}, "https://example.com/*") };
    table.denied["plugin:p|remote"] = { grant({ "main" }, {}, "https://example.com/*") };
    // A deny kept under another key touches nothing here, and a key with only a deny has nothing
    // to grant.
    table.allowed["plugin:p|other_key"] = { grant({ "main" }) };
    table.denied["plugin:p|denied_only"] = { grant({ "main" }) };
    auto const test_gate = shoji::build_permission_gate({}, std::move(table));

    // A default CallerOrigin stands for the local caller.
    CallerOrigin const local;
    CallerOrigin const remote { CallerOrigin::Kind::Remote, "https://example.com/page" };
    struct Case {
        std::string_view command;
        std::string_view window;
        std::string_view webview;
        CallerOrigin origin;
        bool passes;
    } const cases[] = {
        { "plugin:p|both", "main", "main", local, false },
        { "plugin:p|one_window", "main", "main", local, true },
        { "plugin:p|one_window", "aux", "aux", local, false },
        { "plugin:p|one_webview", "main", "main", local, true },
        { "plugin:p|one_webview", "main", "probe", local, false },
        { "plugin:p|remote", "main", "main", local, true },
        { "plugin:p|remote", "main", "main", remote, false },
        { "plugin:p|other_key", "main", "main", local, true },
        { "plugin:p|denied_only", "main", "main", local, false },
    };
    for (auto const& c : cases) {
        // Unlike passes above, each case here names its own webview label.
        auto const grants = shoji::find_grants(test_gate, c.command, c.window, c.webview, c.origin);
        EXPECT_EQ(grants.has_value(), c.passes) << c.command << " from " << c.window << "/" << c.webview;
    }
}

// A pattern must cover the whole label: case counts, "*" spans any run including empty text and
// slashes, "?" one character and brackets one of a set.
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
    // An unclosed bracket and a pattern holding a NUL byte are both refused at compile time.
    EXPECT_TRUE(shoji::WildcardPattern::compile("[main").is_error());
    EXPECT_TRUE(shoji::WildcardPattern::compile(std::string_view("ma\0in", 5)).is_error());
    auto main = shoji::WildcardPattern::compile("main").release_value();
    // A label is taken at its full length, not cut at an embedded NUL, so "main" followed by NUL
    // and "x" does not match.
    EXPECT_FALSE(main.matches(std::string_view("main\0x", 6)));
}

}
