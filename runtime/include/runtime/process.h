#pragma once

#include <source_location>
#include <string_view>

namespace runtime {

// Writes `text` whole to the standard error stream under the stream's lock. A
// missing stream (descriptor 2 closed at the start) or a closed descriptor counts as
// written; an interrupted write is repeated, a partial one continued; any other
// write error (a pipe whose reader has gone among them, which does not raise
// SIGPIPE) is the fatal failure "failed printing to stderr: ...", located at the
// caller. For the texts of a fatal end.
void write_error_stream(std::string_view text, std::source_location location = std::source_location::current());

// Writes one line for the record (a call dropped, a message ignored, a web process
// ended: no fatal report) as write_error_stream writes a text, under the same lock;
// a failed write is ignored, since the program goes on either way.
void write_diagnostic_line(std::string_view line);

// Runs the one-time clean-up (flushes standard output), then ends the process with
// `status` at once: no frame is left and no destructor runs.
[[noreturn]] void exit_process(int status);

// Writes `line` to the standard error stream as it stands (no report frame), then
// ends the process as exit_process does, with the fatal-failure status: for a failure
// whose report was made elsewhere and that cannot travel to start_runtime. A failed
// write is write_error_stream's, located at the caller.
[[noreturn]] void exit_with_failure_line(std::string_view line, std::source_location location = std::source_location::current());

// What a quit signal (SIGTERM, SIGINT, SIGHUP) does from start_runtime on, until the
// program's event loop watches the signals itself.
enum class EarlyQuit {
    // The system's default action: the signal ends the process.
    EndsTheProcess,
    // Held for the event loop, like a quit message queued before the loop exists:
    // the signal is recorded, and the loop takes the request with
    // take_early_quit_request. A second signal of a kind already recorded takes the
    // system's default action, so that a start-up that hangs can still be ended.
    WaitsForTheLoop,
};

// Holds the standard descriptors (a closed one becomes /dev/null; a closed error
// stream stays a missing handle that takes every write), ignores SIGPIPE (a line
// that cannot be written, whoever writes it, ends nothing), holds the quit signals as
// `early_quit` says, prepares the main thread (overflow reporter, runtime name
// "main"), runs `app_main`, runs the one-time clean-up and returns the exit status:
// 0 after a normal return, 101 when a fatal failure escaped.
int start_runtime(void (*app_main)(), EarlyQuit early_quit = EarlyQuit::EndsTheProcess);

// Whether a quit signal was recorded since start_runtime held them; the request is
// taken, so that the next call answers no. Called by the event loop once its own
// handlers of the quit signals are installed.
bool take_early_quit_request();

}
