#pragma once

#include <source_location>
#include <string_view>

namespace runtime {

// Runs the one-time clean-up (flushes standard output), then ends the process with
// `status` at once: no frame is left and no destructor runs.
[[noreturn]] void exit_process(int status);

// Writes `line` to the standard error stream as it stands (no report frame), then
// ends the process as exit_process does, with the fatal-failure status: for a failure
// whose report was made elsewhere and that cannot travel to start_runtime. A failed
// write is write_error_stream's, located at the caller.
[[noreturn]] void exit_with_failure_line(std::string_view line, std::source_location location = std::source_location::current());

}
