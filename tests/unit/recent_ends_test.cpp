/*
 * Checks RecentEnds built for three ends within a minute: note_end records one end time and
 * answers whether that end brings the ends in the past minute to three. An end exactly 60 s after
 * an earlier one no longer counts it, as the case 0, 30, 60 shows; in the two-minute case the end
 * at 140 s sees 100 s and 130 s within its minute and so answers true.
 */
#include "core/recent_ends.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = shoji::RecentEnds::Clock;

struct EndsCase {
    std::string name;
    std::vector<Clock::duration> ends; // after a start of the clock
    std::vector<bool> too_many;        // what note_end answers for each
};

TEST(RecentEnds, TheThirdEndWithinAMinuteIsTooMany)
{
    std::vector<EndsCase> const cases {
        { "three in quick succession", { 0s, 1s, 2s }, { false, false, true } },
        { "the third just inside the minute", { 0s, 30s, 59s }, { false, false, true } },
        { "the first has left the minute", { 0s, 30s, 60s }, { false, false, false } },
        { "three spread over two minutes, then two more", { 0s, 50s, 100s, 130s, 140s },
            { false, false, false, false, true } },
        { "every end alone in its minute", { 0s, 61s, 122s, 183s }, { false, false, false, false } },
    };
    // Offsets count from a point 1000 hours past the clock's epoch, so looking back a minute from
    // any end stays after the epoch.
    auto const start = Clock::time_point {} + 1000h;
    for (auto const& c : cases) {
        // A fresh tracker for each case, so no end carries over between cases.
        shoji::RecentEnds ends(3, 1min);
        std::vector<bool> answers;
        for (auto end : c.ends)
            answers.push_back(ends.note_end(start + end));
        EXPECT_EQ(answers, c.too_many) << c.name;
    }
}

}
