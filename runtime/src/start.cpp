#include <runtime/start.h>

#include "early_quit.h"
#include "process_end.h"
#include "stack_overflow.h"
#include "standard_descriptors.h"

#include <runtime/fatal.h>
#include <runtime/thread.h>

#include <optional>

namespace runtime {

int start_runtime(void (*app_main)(), EarlyQuit early_quit)
{
    // Before anything opens a file or a socket that could take a standard stream's number.
    hold_standard_descriptors();
    // Before any library can write a line: a standard error whose reader has gone
    // would otherwise end the process at its first warning.
    ignore_pipe_signal();
    if (early_quit == EarlyQuit::WaitsForTheLoop)
        hold_quit_signals();
    install_overflow_reporter();
    // The runtime's own name; the system's name of the main thread is the process's
    // name in ps and top, so it stays as it is.
    register_current_thread("main");

    std::optional<OverflowStack> overflow_stack;
    auto failure = catch_failure([&] {
        overflow_stack.emplace(OverflowStack::prepare_current_thread());
        app_main();
    });
    // The main thread's handler stack stays for the life of the process: a destructor
    // that runs after this could still overflow.
    if (overflow_stack)
        overflow_stack->keep_for_process();

    int const status = failure ? fatal_failure_status : 0;
    failure.reset();
    run_one_time_cleanup();
    return status;
}

}
