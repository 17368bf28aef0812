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
class LoopFailures {
public:
    explicit LoopFailures(GMainLoop* loop);
    ~LoopFailures();
    LoopFailures(LoopFailures const&) = delete;
    LoopFailures& operator=(LoopFailures const&) = delete;

    // The failure that stopped the loop, if one did.
    std::optional<runtime::FatalFailure> take() { return std::exchange(m_failure, std::nullopt); }

private:
    friend void guard_loop_callback(char const*, std::function<void()> const&, std::function<void()> const&) noexcept;
    void keep(runtime::FatalFailure failure);

    GMainLoop* m_loop;
    LoopFailures* m_outer;
    std::optional<runtime::FatalFailure> m_failure;
};

// Runs `body` at once for the C callback `where`, through which no failure may pass.
// With LoopFailures registered on this thread, a fatal failure escaping `body` (every
// C++ exception is one) goes there, after `when_failed` has finished what the callback
// was answering (a decision the engine would otherwise wait for). Without them, the
// loop is not running, and the process ends with an abort line.
void guard_loop_callback(char const* where, std::function<void()> const& body,
    std::function<void()> const& when_failed = {}) noexcept;

}
