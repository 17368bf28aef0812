#include "early_quit.h"

#include <runtime/quit_signals.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace runtime {

namespace {

// One bit a quit signal, in the order of quit_signals. Lock-free, so the handler may
// change it.
std::atomic<unsigned> g_recorded { 0 };
static_assert(std::atomic<unsigned>::is_always_lock_free);

unsigned bit_of(int signal) noexcept
{
    for (unsigned index = 0; index < std::size(quit_signals); ++index) {
        if (quit_signals[index] == signal)
            return 1u << index;
    }
    return 0;
}

void install(int signal, void (*handler)(int)) noexcept
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int quit_signal : quit_signals)
        sigaddset(&action.sa_mask, quit_signal);
    // Start-up's system calls go on as if nothing had come.
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

void on_quit_signal(int signal)
{
    int const saved_errno = errno;
    unsigned const bit = bit_of(signal);
    if ((g_recorded.fetch_or(bit) & bit) != 0) {
        // Blocked while this handler runs, the raised signal arrives as it returns,
        // with the default action.
        install(signal, SIG_DFL);
        ::raise(signal);
    }
    errno = saved_errno;
}

}

void hold_quit_signals() noexcept
{
    for (int signal : quit_signals)
        install(signal, on_quit_signal);
}

bool take_early_quit_request()
{
    return g_recorded.exchange(0) != 0;
}

}
