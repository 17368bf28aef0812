#pragma once

#include "backtrace.h"

#include <source_location>
#include <string_view>

namespace runtime {

// Writes one fatal-failure report of the calling thread under the process-wide
// report lock, so that the reports of two threads never interleave:
//   thread '{name}' panicked at {file}:{line}:{column}:
//   {message}
// then the backtrace in `style`, or, when it is off, the note on the first report
// of the process. A short backtrace begins below `last_runtime_frame`. Write errors
// are ignored.
void write_failure_report(std::string_view message, std::source_location const& location,
    Backtrace const& backtrace, BacktraceStyle style, void const* last_runtime_frame);

// Writes `line` to descriptor 2 (errors ignored) and ends the process with abort().
[[noreturn]] void abort_with_line(std::string_view line) noexcept;

}
