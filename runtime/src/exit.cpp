#include <runtime/exit.h>

#include "process_end.h"

#include <runtime/error_stream.h>

#include <atomic>
#include <cstdio>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace runtime {

namespace {

// _exit skips the leak check that a sanitized build runs at exit: it runs here
// instead, and a leak it finds ends the process as it would at exit, with the
// report and the sanitizer's status.
void check_for_leaks()
{
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
}

}

void run_one_time_cleanup()
{
    static std::atomic<bool> done { false };
    if (!done.exchange(true))
        std::fflush(stdout);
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
