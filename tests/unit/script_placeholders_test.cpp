#include "core/invocation_script.h"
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
    FillCase const cases[] {
        { "var b = __B__, a = __A__;", "var b = \"two\", a = \"one\";" },
        { "__A____B__", "\"one\"\"two\"" },
        { "var a = __A__;", nullptr },             // __B__ missing
        { "__A__ __B__ __A__", nullptr },          // __A__ twice
        { "", nullptr },
    };
    for (auto const& c : cases) {
        auto filled = shoji::fill_script_placeholders(c.script_template, { { "__A__", "one" }, { "__B__", "two" } });
        if (c.filled) {
            ASSERT_FALSE(filled.is_error()) << c.script_template << ": " << filled.error().debug();
            EXPECT_EQ(filled.value(), c.filled);
        } else {
            EXPECT_TRUE(filled.is_error()) << c.script_template;
        }
    }
}

TEST(ScriptPlaceholders, RefusesAValueThatCannotStandBetweenQuotesAsItIs)
{
    for (char const* value : { "a\"b", "a\\b", "a\nb", "\x1f" })
        EXPECT_TRUE(shoji::fill_script_placeholders("x = __A__;", { { "__A__", value } }).is_error()) << value;
    EXPECT_FALSE(shoji::fill_script_placeholders("x = __A__;", { { "__A__", "shoji-ipc://localhost/?<>&" } }).is_error());
}

TEST(ScriptPlaceholders, TheCommandCallScriptGetsTheCommandAddressAndTheKeyAndNoPlaceholderIsLeft)
{
    auto script = shoji::fill_invocation_script("k3y");
    ASSERT_FALSE(script.is_error()) << script.error().debug();
    EXPECT_NE(script.value().find("var commandUrl = \"shoji-ipc://localhost/?\";"), std::string::npos);
    EXPECT_NE(script.value().find("var invokeKey = \"k3y\";"), std::string::npos);
    EXPECT_EQ(script.value().find("__SHOJI_"), std::string::npos);
}

}
