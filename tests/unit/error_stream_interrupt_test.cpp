// An interrupted write of the error stream is repeated, not taken for a failure: in a
// child process whose standard error is a full pipe, a signal handler installed
// without SA_RESTART interrupts the blocked write; a reader drains the pipe later.

#include <runtime/error_stream.h>
#include <runtime/fatal.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t g_interrupted = 0;
int g_signal_note = -1; // the child's end of the pipe that tells the parent a signal came

void on_signal(int)
{
    g_interrupted = 1;
    char note = 'i';
    (void)!::write(g_signal_note, &note, 1);
}

// Fills the pipe on descriptor 2 without blocking and returns how many bytes it took.
std::size_t fill_error_pipe()
{
    int flags = ::fcntl(STDERR_FILENO, F_GETFL);
    ::fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK);
    std::size_t filled = 0;
    std::string const chunk(4096, 'f');
    for (std::size_t size : { chunk.size(), std::size_t(1) }) {
        ssize_t written;
        while ((written = ::write(STDERR_FILENO, chunk.data(), size)) > 0)
            filled += std::size_t(written);
    }
    ::fcntl(STDERR_FILENO, F_SETFL, flags);
    return filled;
}

// The child: fills its error pipe, tells the parent how much, then writes `text`
// through the runtime, which blocks until the parent drains the pipe. Exit status 0
// when the text was written and a signal came meanwhile, 101 when the write was a
// fatal failure (never back into the test program's own run).
[[noreturn]] void write_into_full_pipe(std::string const& text, int note)
{
    g_signal_note = note;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: the blocked write returns EINTR
    ::sigaction(SIGUSR1, &action, nullptr);

    std::size_t filled = fill_error_pipe();
    if (::write(note, &filled, sizeof filled) != sizeof filled)
        ::_exit(2);
    if (runtime::catch_failure([&] { runtime::write_error_stream(text); }))
        ::_exit(101);
    ::_exit(g_interrupted ? 0 : 3);
}

// The state letter of /proc/PID/stat ("S" while blocked in a write), or 0.
char process_state(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << stat.rdbuf();
    auto line = text.str();
    auto name_end = line.rfind(')');
    return name_end == std::string::npos || name_end + 2 >= line.size() ? 0 : line[name_end + 2];
}

std::string read_to_end(int fd)
{
    std::string read_bytes;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return read_bytes;
        read_bytes.append(buffer, std::size_t(got));
    }
}

TEST(ErrorStreamWrite, AnInterruptedWriteIsRepeatedAndTheWholeTextArrives)
{
    std::string text;
    for (int line = 0; text.size() < 200000; ++line)
        text += "report line " + std::to_string(line) + " of a long report\n";

    int error_pipe[2];
    int notes[2];
    ASSERT_EQ(::pipe(error_pipe), 0);
    ASSERT_EQ(::pipe(notes), 0);
    pid_t const child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::dup2(error_pipe[1], STDERR_FILENO);
        ::close(error_pipe[0]);
        ::close(error_pipe[1]);
        ::close(notes[0]);
        write_into_full_pipe(text, notes[1]);
    }
    ::close(error_pipe[1]);
    ::close(notes[1]);

    std::size_t filled = 0;
    ASSERT_EQ(::read(notes[0], &filled, sizeof filled), ssize_t(sizeof filled));
    ASSERT_GT(filled, 0u);
    // Sleeping after it has filled the pipe, the child is blocked in the runtime's write.
    auto const give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (process_state(child) != 'S' && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(process_state(child), 'S');
    ASSERT_EQ(::kill(child, SIGUSR1), 0);
    char note = 0;
    EXPECT_EQ(::read(notes[0], &note, 1), 1); // the handler has run

    auto output = read_to_end(error_pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(error_pipe[0]);
    ::close(notes[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ", its output ends "
                                                              << output.substr(output.size() - std::min<std::size_t>(output.size(), 200));
    EXPECT_EQ(output.size(), filled + text.size());
    EXPECT_EQ(output.substr(0, filled), std::string(filled, 'f'));
    EXPECT_TRUE(output.substr(filled) == text);
}

}
