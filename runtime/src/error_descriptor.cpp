#include "error_descriptor.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace runtime {

namespace {

std::atomic<bool> g_error_stream_missing { false };

int write_all(std::string_view text) noexcept
{
    while (!text.empty()) {
        auto written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            // Nobody redirected the stream: there is nowhere to write, which is not a fault.
            return errno == EBADF ? 0 : errno;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}

void note_error_stream_missing() noexcept
{
    g_error_stream_missing.store(true, std::memory_order_relaxed);
}

int write_error_descriptor(std::string_view text) noexcept
{
    if (g_error_stream_missing.load(std::memory_order_relaxed))
        return 0;
    // SIGPIPE is blocked on this thread for the write; one that the write raises is
    // taken off again, so that a reader that has gone shows only as EPIPE.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    sigset_t previous_mask;
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &previous_mask);
    sigset_t pending;
    sigpending(&pending);
    bool const pipe_signal_was_pending = sigismember(&pending, SIGPIPE) == 1;

    int const error = write_all(text);

    if (error == EPIPE && !pipe_signal_was_pending) {
        timespec const no_wait {};
        while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) { }
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
    return error;
}

std::mutex& error_stream_lock()
{
    static std::mutex lock;
    return lock;
}

std::string_view format_decimal(std::size_t value, char (&buffer)[24]) noexcept
{
    char* end = buffer + sizeof buffer;
    char* digit = end;
    do {
        *--digit = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return std::string_view(digit, static_cast<std::size_t>(end - digit));
}

}
