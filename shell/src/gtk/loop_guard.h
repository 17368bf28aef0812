#pragma once

#include <runtime/fatal.h>

#include <glib.h>

#include <functional>
#include <optional>
#include <utility>

namespace shoji::gtk {

// Where the fatal failures of the main loop's callbacks go while the loop runs: one
// is registered on the loop's thread for as long as it lives (App::run holds one
// around g_main_loop_run). The first failure stops the loop and is kept, to travel
// on from the loop's caller; a later one has had its report and is dropped.
class LoopFailureSink {
public:
    explicit LoopFailureSink(GMainLoop* loop);
    ~LoopFailureSink();
    LoopFailureSink(LoopFailureSink const&) = delete;
    LoopFailureSink& operator=(LoopFailureSink const&) = delete;

    // The failure that stopped the loop, if one did.
    std::optional<runtime::FatalFailure> take() { return std::exchange(m_failure, std::nullopt); }

private:
    friend void run_in_main_loop(char const*, std::function<void()> const&, std::function<void()> const&) noexcept;
    void keep(runtime::FatalFailure failure);

    GMainLoop* m_loop;
    LoopFailureSink* m_outer;
    std::optional<runtime::FatalFailure> m_failure;
};

// Runs `body` for the C callback `where`, through which no failure may pass. With a
// sink registered on this thread, a fatal failure escaping `body` (every C++
// exception is one) goes to the sink, after `when_failed` has finished what the
// callback was answering (a request the engine would otherwise wait for). Without
// one, the loop is not running, and the process ends with an abort line.
void run_in_main_loop(char const* where, std::function<void()> const& body,
    std::function<void()> const& when_failed = {}) noexcept;

}
