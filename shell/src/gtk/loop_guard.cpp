#include "loop_guard.h"

#include <utility>

namespace shoji::gtk {

namespace {

// Where the failures of the loop that runs on this thread go, if one runs.
thread_local LoopFailures* t_failures = nullptr;

}

LoopFailures::LoopFailures(GMainLoop* loop)
    : m_loop(loop)
    , m_outer(std::exchange(t_failures, this))
{
}

LoopFailures::~LoopFailures()
{
    t_failures = m_outer;
}

void LoopFailures::keep(runtime::FatalFailure failure)
{
    if (m_failure)
        return;
    m_failure = std::move(failure);
    g_main_loop_quit(m_loop);
}

void guard_loop_callback(char const* where, std::function<void()> const& body,
    std::function<void()> const& when_failed) noexcept
{
    auto* failures = t_failures;
    if (!failures)
        return runtime::guarded(where, body);
    auto failure = runtime::guarded(where, [&] { return runtime::catch_failure(body); });
    if (!failure)
        return;
    if (when_failed)
        runtime::guarded(where, when_failed);
    failures->keep(std::move(*failure));
}

}
