#include "core/ascii_case.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, LowersTheAsciiLettersAndNothingElse)
{
    // The neighbours of both letter ranges, and bytes that a Latin-1 locale would lower.
    EXPECT_EQ(shoji::to_ascii_lowercase("@AMZ[`amz{ \xC4\xD6\xDE 0.MP3"), "@amz[`amz{ \xC4\xD6\xDE 0.mp3");
    static_assert(shoji::to_ascii_lowercase('Q') == 'q');
}

TEST(AsciiCase, ComparesIgnoringOnlyTheCaseOfAsciiLetters)
{
    struct Case {
        std::string_view a, b;
        bool equal;
    };
    for (auto const& [a, b, equal] : std::initializer_list<Case> {
             { "Shoji-Invoke-Key", "shoji-invoke-key", true },
             { "post", "POST", true },
             { "", "", true },
             { "POST", "POS", false },
             { "POS", "POST", false },
             { "@[`{", "`{@[", false }, // the neighbours of the letter ranges do not fold into each other
             { "\xC4", "\xE4", false }, // a Latin-1 locale's capital and small A with diaeresis
             { "I", "\xFD", false }, // a Turkish locale's dotless small i
         })
        EXPECT_EQ(shoji::equal_ignoring_ascii_case(a, b), equal) << a << " / " << b;
}

}
