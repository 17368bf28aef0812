#pragma once

#include <string_view>

namespace runtime {

// Writes `text` whole to the standard error stream under the stream's lock. A
// missing stream (descriptor 2 closed at the start) or a closed descriptor counts as
// written; an interrupted write is repeated, a partial one continued; any other
// write error (a pipe whose reader has gone among them, which does not raise
// SIGPIPE) is the fatal failure "failed printing to stderr: ...".
void write_error_stream(std::string_view text);

// Runs the one-time clean-up (flushes standard output), then ends the process with
// `status` at once: no frame is left and no destructor runs.
[[noreturn]] void exit_process(int status);

// Writes `line` to the standard error stream as it stands (no report frame), then
// ends the process as exit_process does, with the fatal-failure status: for a failure
// whose report was made elsewhere and that cannot travel to start_runtime.
[[noreturn]] void exit_with_failure_line(std::string_view line);

// Holds the standard descriptors (a closed one becomes /dev/null; a closed error
// stream stays a missing handle that takes every write), prepares the main thread
// (overflow reporter, runtime name "main"), runs `app_main`, runs the one-time
// clean-up and returns the exit status: 0 after a normal return, 101 when a fatal
// failure escaped.
int start_runtime(void (*app_main)());

}
