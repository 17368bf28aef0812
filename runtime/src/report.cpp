/*
 * Builds a fatal-failure report and writes it in one piece to descriptor 2. The head and backtrace
 * are formatted before any lock is taken; the report lock then guards the once-per-process
 * backtrace note, and the stream lock is taken inside it, so the report lock always comes before
 * the stream lock.
 */
#include "report.h"

#include "error_descriptor.h"
#include "thread_state.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace runtime {

namespace {

constexpr std::string_view backtrace_note
    = "note: run with `SHOJI_BACKTRACE=1` environment variable to display a backtrace\n";

std::mutex g_report_lock;
// Only the first report of the process carries the note; guarded by g_report_lock.
bool g_note_written = false;

std::string report_head(std::string_view message, std::source_location const& location)
{
    return std::string("thread '") + current_thread_name_or_unnamed() + "' panicked at " + location.file_name()
        + ":" + std::to_string(location.line()) + ":" + std::to_string(location.column()) + ":\n"
        + std::string(message) + "\n";
}

}

void write_failure_report(std::string_view message, std::source_location const& location,
    Backtrace const& backtrace, BacktraceStyle style, void const* last_runtime_frame)
{
    std::string report = report_head(message, location);
    if (style != BacktraceStyle::Off)
        report += format_backtrace(backtrace, style, last_runtime_frame);

    std::lock_guard report_guard(g_report_lock);
    if (style == BacktraceStyle::Off && !g_note_written) {
        report += backtrace_note;
        g_note_written = true;
    }
    std::lock_guard stream_guard(error_stream_lock());
    (void)write_error_descriptor(report);
}

// Takes no lock and formats nothing, writing the line straight to the descriptor before aborting.
void abort_with_line(std::string_view line) noexcept
{
    (void)write_error_descriptor(line);
    std::abort();
}

}
