#pragma once

#include <runtime/result.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <pthread.h>
#include <string>
#include <utility>

namespace runtime {

// The name by which reports refer to the calling thread: the full registered name,
// or "<unnamed>".
std::string current_thread_name();

// Registers the calling thread under `name` (kept in full for reports).
void register_current_thread(std::string name);

// A started thread that has not been joined yet. Dropping it unjoined detaches
// the thread.
class ThreadHandle {
public:
    explicit ThreadHandle(pthread_t thread)
        : m_thread(thread)
    {
    }
    ThreadHandle(ThreadHandle&& other) noexcept
        : m_thread(std::exchange(other.m_thread, std::nullopt))
    {
    }
    ThreadHandle& operator=(ThreadHandle&&) = delete;
    ~ThreadHandle();

private:
    friend void join_thread(ThreadHandle thread);
    std::optional<pthread_t> m_thread;
};

// What a new thread runs: its procedure together with everything the procedure
// holds. The thread owns it once it has started and releases it before it ends;
// a failed spawn releases it before returning the error.
using ThreadStart = std::function<void()>;

// Starts a thread with a stack of exactly `stack_size` bytes that registers itself
// under `name`, sets the system's thread name (its first 15 bytes, the kernel's
// limit), prepares its overflow report and runs `start`. A fatal failure escaping
// `start` ends the process (the thread's start routine is called by the system).
// Fails with the system error of the thread's creation.
Result<ThreadHandle> spawn_named_thread(std::string name, std::size_t stack_size, ThreadStart start);

// Waits without a time limit until the thread has ended. A failing wait is the
// fatal failure "failed to join on thread: {display rendering}".
void join_thread(ThreadHandle thread);

}
