#include <runtime/process.h>

#include "early_quit.h"
#include "error_descriptor.h"
#include "stack_overflow.h"
#include "standard_descriptors.h"

#include <runtime/fatal.h>
#include <runtime/system_error.h>
#include <runtime/thread.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace runtime {

namespace {

constexpr int fatal_failure_status = 101;

// Whichever of start_runtime and exit_process comes first runs it.
void run_one_time_cleanup()
{
    static std::atomic<bool> done { false };
    if (!done.exchange(true))
        std::fflush(stdout);
}

// _exit skips the leak check that a sanitized build runs at exit: it runs here
// instead, and a leak it finds ends the process as it would at exit, with the
// report and the sanitizer's status.
void check_for_leaks()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

// Writes `text` whole under the stream's lock; 0 or the errno of the failed write.
int write_whole_text(std::string_view text)
{
    std::lock_guard guard(error_stream_lock());
    return write_error_descriptor(text);
}

}

void write_error_stream(std::string_view text, std::source_location location)
{
    if (int const error = write_whole_text(text); error != 0)
        fail("failed printing to stderr: " + system_error(error).display(), location);
}

void write_diagnostic_line(std::string_view line)
{
    (void)write_whole_text(line);
}

void exit_process(int status)
{
    run_one_time_cleanup();
    check_for_leaks();
    ::_exit(status);
}

void exit_with_failure_line(std::string_view line, std::source_location location)
{
    write_error_stream(line, location);
    exit_process(fatal_failure_status);
}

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

#if defined(__SANITIZE_ADDRESS__)
// The leak check at the end of a sanitized run leaves out what the system's font
// library and the JavaScript engine keep for the life of the process: a run that
// ends through start_runtime after a window was shown would otherwise fail on them.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n";
}
#endif
