/*
 * Drops ends older than the span, then counts the new end among those left.
 */
#include "core/recent_ends.h"

namespace shoji {

bool RecentEnds::note_end(Clock::time_point now)
{
    while (!m_ends.empty() && now - m_ends.front() >= m_span)
        m_ends.pop_front();
    m_ends.push_back(now);
    return m_ends.size() >= m_limit;
}

}
