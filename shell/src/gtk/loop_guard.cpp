#include "main_loop_guard.h"

#include <utility>

namespace shoji::gtk {

namespace {

// The sink of the loop that runs on this thread, if any.
thread_local LoopFailureSink* t_sink = nullptr;

}

LoopFailureSink::LoopFailureSink(GMainLoop* loop)
    : m_loop(loop)
    , m_outer(std::exchange(t_sink, this))
{
}

LoopFailureSink::~LoopFailureSink()
{
    t_sink = m_outer;
}

void LoopFailureSink::keep(runtime::FatalFailure failure)
{
    if (m_failure)
        return;
    m_failure = std::move(failure);
    g_main_loop_quit(m_loop);
}

void run_in_main_loop(char const* where, std::function<void()> const& body, std::function<void()> const& when_failed) noexcept
{
    auto* sink = t_sink;
    if (!sink)
        return runtime::guarded(where, body);
    auto failure = runtime::guarded(where, [&] { return runtime::catch_failure(body); });
    if (!failure)
        return;
    if (when_failed)
        runtime::guarded(where, when_failed);
    sink->keep(std::move(*failure));
}

}
