#pragma once

#include <cstddef>

namespace runtime {

// Installs the process's SIGSEGV and SIGBUS handler that reports a stack overflow,
// once, where those signals still have their default action (a sanitizer's own
// handler stays in place). A fault in the faulting thread's guard region writes
//   \nthread '{name}' has overflowed its stack\n
// and the fault then ends the process with its own signal; any other fault ends it
// the same way without a word.
void install_overflow_reporter();

// The calling thread's part of the overflow report: an alternate signal stack for
// the handler to run on, and the thread's guard region. Undone when it is dropped
// (the main thread keeps its own for the life of the process). Failing to read the
// stack's bounds or to map the handler's stack is a fatal failure.
class OverflowStack {
public:
    static OverflowStack prepare_current_thread();

    OverflowStack(OverflowStack&& other) noexcept;
    OverflowStack& operator=(OverflowStack&&) = delete;
    ~OverflowStack();

    void keep_for_process() { m_mapping = nullptr; }

private:
    OverflowStack(void* mapping, std::size_t size)
        : m_mapping(mapping)
        , m_size(size)
    {
    }
    void* m_mapping;
    std::size_t m_size;
};

// The handler's stack: at least 20,480 bytes, as the report needs.
inline constexpr std::size_t minimum_overflow_stack_size = 20'480;

}
