#include "standard_descriptors.h"

#include "error_descriptor.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace runtime {

namespace {

bool is_closed(int descriptor)
{
    return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

// Opens /dev/null as `descriptor`, which is closed while every lower one is open.
// Not close-on-exec: a program the process starts gets the same quiet streams.
void open_null_device_as(int descriptor)
{
    int opened = -1;
    do
        opened = ::open("/dev/null", O_RDWR);
    while (opened == -1 && errno == EINTR);
    if (opened == -1 || opened == descriptor)
        return;
    (void)::dup2(opened, descriptor);
    (void)::close(opened);
}

}

void hold_standard_descriptors() noexcept
{
    for (int descriptor : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        if (!is_closed(descriptor))
            continue;
        if (descriptor == STDERR_FILENO)
            note_error_stream_missing();
        open_null_device_as(descriptor);
    }
}

void ignore_pipe_signal() noexcept
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

}
