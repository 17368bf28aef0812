#pragma once

#include <array>
#include <csignal>

namespace runtime {

// The signals that ask the program to quit. The runtime holds them during start-up;
// the program's event loop watches the same ones.
inline constexpr std::array<int, 3> quit_signals = { SIGTERM, SIGINT, SIGHUP };

// What a quit signal does from start_runtime on, until the program's event loop
// watches the signals itself.
enum class EarlyQuit {
    // The system's default action: the signal ends the process.
    EndsTheProcess,
    // Held for the event loop, like a quit message queued before the loop exists:
    // the signal is recorded, and the loop takes the request with
    // take_early_quit_request. A second signal of a kind already recorded takes the
    // system's default action, so that a start-up that hangs can still be ended.
    WaitsForTheLoop,
};

// Whether a quit signal was recorded since start_runtime held them; the request is
// taken, so that the next call answers no. Called by the event loop once its own
// handlers of the quit signals are installed.
bool take_early_quit_request();

}
