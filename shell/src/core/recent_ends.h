#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace shoji {

// The ends of something that is started again after each one, counted over a span
// of time that slides with the latest end: `limit` ends within `span` mean that
// starting it again is no help.
class RecentEnds {
public:
    using Clock = std::chrono::steady_clock;

    RecentEnds(std::size_t limit, Clock::duration span)
        : m_limit(limit)
        , m_span(span)
    {
    }

    // Notes an end at `now` (never earlier than the end before); true when it makes
    // `limit` ends within the `span` up to `now`.
    bool note_end(Clock::time_point now);

private:
    std::size_t m_limit;
    Clock::duration m_span;
    std::deque<Clock::time_point> m_ends; // within the span of the latest end, oldest first
};

}
