#include "core/log_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// é, 日 and 😀 take two, three and four bytes.
TEST(QuotedLogText, CutsWithinTheBudgetBetweenCharacters)
{
    struct Case {
        std::string text;
        std::size_t budget;
        std::string quoted;
    };
    std::vector<Case> const cases {
        { "abc", 10, R"("abc")" },
        { "abcd", 4, R"("abcd")" },
        { "a\xE6\x97\xA5", 4, "\"a\xE6\x97\xA5\"" },
        { "abcdef", 3, R"("abc" (shortened))" },
        { "a\xC3\xA9", 2, R"("a" (shortened))" },
        { "a\xE6\x97\xA5", 2, R"("a" (shortened))" },
        { "a\xE6\x97\xA5", 3, R"("a" (shortened))" },
        { "a\xF0\x9F\x98\x80", 2, R"("a" (shortened))" },
        { "a\xF0\x9F\x98\x80", 3, R"("a" (shortened))" },
        { "a\xF0\x9F\x98\x80", 4, R"("a" (shortened))" },
        { "\xE6\x97\xA5\xE6\x97\xA5", 3, "\"\xE6\x97\xA5\" (shortened)" },
        { "\xC3\xA9", 1, R"("" (shortened))" },
        { "abc", 0, R"("" (shortened))" },
        // The budget counts the text's bytes, not their escapes.
        { "\"\n\"\n", 2, R"("\"\n" (shortened))" },
        // A run of continuation bytes longer than any character is cut where the budget
        // ends; each of its bytes is shown as U+FFFD.
        { "a\x80\x80\x80\x80\x80\x80\x80\x80", 5, "\"a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\" (shortened)" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(shoji::quoted_log_text(c.text, c.budget), c.quoted) << testing::PrintToString(c.text) << " in " << c.budget;
}

}
