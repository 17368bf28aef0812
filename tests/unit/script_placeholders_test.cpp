/*
 * Tests for filling script placeholders. fill_script_placeholders puts each named value, wrapped
 * in double quotes, in place of its placeholder. It fails when a placeholder is missing or appears
 * twice, and when a value holds a character that would have to be escaped to stay inside the
 * quotes. The real shell scripts from fill_invocation_script and shell_page_scripts are then
 * checked to contain no "__SHOJI_" text once filled.
 */
#include "core/shell_scripts.h"
#include "core/script_placeholders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct FillCase {
    char const* script_template;
    char const* filled; // null when it cannot be filled in
};

TEST(ScriptPlaceholders, FillsEachPlaceholderOnceWhereverItStands)
{
    // A null `filled` means an error is expected. The second case runs the two names together, and
    // both are still found. The empty template fails because neither name appears in it.
    FillCase const cases[] {
        { "var b = __B__, a = __A__;", "var b = \"two\", a = \"one\";" },
        { "__A____B__", "\"one\"\"two\"" },
        { "var a = __A__;", nullptr },             // __B__ missing
        { "__A__ __B__ __A__", nullptr },          // __A__ twice
        { "", nullptr },
    };
    for (auto const& c : cases) {
        // Both names are supplied for every case, so a template that lacks one, like the third
        // case, must fail.
        auto filled = shoji::fill_script_placeholders(c.script_template, { { "__A__", "one" }, { "__B__", "two" } });
        if (c.filled) {
            // This check stops the whole test at the first failing case. error() is only read to
            // build the failure message.
            ASSERT_FALSE(filled.is_error()) << c.script_template << ": " << filled.error().debug();
            EXPECT_EQ(filled.value(), c.filled);
        } else {
            EXPECT_TRUE(filled.is_error()) << c.script_template;
        }
    }
}

TEST(ScriptPlaceholders, RefusesAValueThatCannotStandBetweenQuotesAsItIs)
{
    // The values hold a double quote, a backslash, a line break and the control byte 0x1f. Each
    // would need escaping to sit between quotes, and the filler refuses it instead of escaping it.
    for (char const* value : { "a\"b", "a\\b", "a\nb", "\x1f" })
        EXPECT_TRUE(shoji::fill_script_placeholders("x = __A__;", { { "__A__", value } }).is_error()) << value;
    // Characters such as ?, <, > and & need no escaping, so this address is accepted.
    EXPECT_FALSE(shoji::fill_script_placeholders("x = __A__;", { { "__A__", "shoji-ipc://localhost/?<>&" } }).is_error());
}

TEST(ScriptPlaceholders, TheCommandCallScriptGetsTheCommandAddressAndTheKeyAndNoPlaceholderIsLeft)
{
    auto script = shoji::fill_invocation_script("k3y");
    ASSERT_FALSE(script.is_error()) << script.error().debug();
    EXPECT_NE(script.value().find("var commandUrl = \"shoji-ipc://localhost/?\";"), std::string::npos);
    EXPECT_NE(script.value().find("var invokeKey = \"k3y\";"), std::string::npos);
    // Every placeholder shares the "__SHOJI_" prefix, so one search shows that none was left
    // unfilled.
    EXPECT_EQ(script.value().find("__SHOJI_"), std::string::npos);
}

TEST(ScriptPlaceholders, EveryOtherShellScriptIsFilledIn)
{
    auto shell = shoji::shell_page_scripts();
    ASSERT_FALSE(shell.is_error()) << shell.error().debug();
    auto const& scripts = shell.value();
    EXPECT_NE(scripts.media_mend.find("var pageScheme = \"shoji:\";"), std::string::npos);
    // media_mend is converted explicitly so that the braced list has a single element type.
    for (std::string_view script : { scripts.page_side_definitions, std::string_view(scripts.media_mend), scripts.core,
             scripts.drag_region }) {
        EXPECT_FALSE(script.empty());
        EXPECT_EQ(script.find("__SHOJI_"), std::string_view::npos) << script.substr(0, 80);
    }
}

}
