#pragma once

namespace runtime {

// The exit status of a run that a fatal failure ended.
inline constexpr int fatal_failure_status = 101;

// Flushes standard output, once: whichever of start_runtime and exit_process comes
// first runs it.
void run_one_time_cleanup();

}
