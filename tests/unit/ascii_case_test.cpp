#include "core/ascii_case.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiCase, LowersTheAsciiLettersAndNothingElse)
{
    // The neighbours of both letter ranges, and bytes that a Latin-1 locale would lower.
    EXPECT_EQ(shoji::to_ascii_lowercase("@AMZ[`amz{ \xC4\xD6\xDE 0.MP3"), "@amz[`amz{ \xC4\xD6\xDE 0.mp3");
    static_assert(shoji::to_ascii_lowercase('Q') == 'q');
}

}
