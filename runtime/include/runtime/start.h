#pragma once

#include <runtime/quit_signals.h>

namespace runtime {

// Holds the standard descriptors (a closed one becomes /dev/null; a closed error
// stream stays a missing handle that takes every write), ignores SIGPIPE (a line
// that cannot be written, whoever writes it, ends nothing), holds the quit signals as
// `early_quit` says, prepares the main thread (overflow reporter, runtime name
// "main"), runs `app_main`, runs the one-time clean-up and returns the exit status:
// 0 after a normal return, 101 when a fatal failure escaped.
int start_runtime(void (*app_main)(), EarlyQuit early_quit = EarlyQuit::EndsTheProcess);

}
