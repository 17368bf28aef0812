/*
 * Checks refusal_line, which builds one line "shoji: refused <what> "<address>"" with quotes and
 * newlines in the address escaped, and cuts a long address to 200 bytes with " (shortened)"
 * appended.
 */
#include "core/refusal_line.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RefusalLine, QuotesAndShortensTheAddress)
{
    EXPECT_EQ(shoji::refusal_line("a download of", "data:text/plain,\"x\"\n"),
        "shoji: refused a download of \"data:text/plain,\\\"x\\\"\\n\"\n");
    // "data:," is 6 bytes, so 194 "x" bring the kept address to 200 bytes.
    auto line = shoji::refusal_line("a download of", "data:," + std::string(100000, 'x'));
    EXPECT_EQ(line, "shoji: refused a download of \"data:," + std::string(194, 'x') + "\" (shortened)\n");
    // A character the cut would split is left out whole.
    std::string e_acute;
    // 100 two-byte characters; after "data:,x" (7 bytes) only 96 whole ones, 192 bytes, fit within
    // 200, and the 97th would be split so it is dropped.
    for (int i = 0; i < 100; ++i)
        e_acute += "\xC3\xA9";
    EXPECT_EQ(shoji::refusal_line("a download of", "data:,x" + e_acute),
        "shoji: refused a download of \"data:,x" + e_acute.substr(0, 192) + "\" (shortened)\n");
}

}
