#include "stack_overflow.h"

#include "error_descriptor.h"
#include "thread_state.h"

#include <runtime/fatal.h>
#include <runtime/system_error.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace runtime {

namespace {

// Below the main thread's stack the kernel keeps a gap before the next mapping, and
// refuses to grow the stack into it: a fault anywhere up to that far above the
// lowest address that the stack may reach is the stack running out.
constexpr std::uintptr_t main_stack_guard_gap = 1 << 20;

std::uintptr_t page_size()
{
    return static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
}

bool is_main_thread()
{
    return ::getpid() == ::gettid();
}

void write_overflow_line(char const* name) noexcept
{
    (void)write_error_descriptor("\nthread '");
    (void)write_error_descriptor(name);
    (void)write_error_descriptor("' has overflowed its stack\n");
}

void on_fault(int signal, siginfo_t* info, void*)
{
    int const saved_errno = errno;
    auto const address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    auto const& thread = t_thread_state;
    if (thread.guard_low <= address && address < thread.guard_high)
        write_overflow_line(current_thread_name_or_unnamed());

    // Returning re-runs the faulting access, which now ends the process with the
    // signal's default action.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal, &default_action, nullptr);
    // A signal sent by a process has no faulting access to re-run.
    if (info->si_code <= 0)
        ::raise(signal);
    errno = saved_errno;
}

void install_handler_if_default(int signal)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction action {};
    action.sa_sigaction = on_fault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

// Notes where a fault means that the calling thread's stack ran out.
void note_guard_region()
{
    pthread_attr_t attributes;
    if (int const error = pthread_getattr_np(pthread_self(), &attributes); error != 0)
        fail_with_error("failed to read the thread's stack bounds", system_error(error));
    void* stack_low = nullptr;
    std::size_t stack_size = 0;
    std::size_t guard_size = 0;
    pthread_attr_getstack(&attributes, &stack_low, &stack_size);
    pthread_attr_getguardsize(&attributes, &guard_size);
    pthread_attr_destroy(&attributes);

    auto const low = reinterpret_cast<std::uintptr_t>(stack_low);
    auto& thread = t_thread_state;
    if (is_main_thread()) {
        thread.guard_low = low - page_size();
        thread.guard_high = low + main_stack_guard_gap;
    } else {
        // A thread's guard pages lie right below its stack.
        thread.guard_low = low - std::max<std::uintptr_t>(guard_size, page_size());
        thread.guard_high = low;
    }
}

std::size_t overflow_stack_size()
{
    auto const system_minimum = static_cast<std::size_t>(std::max(::sysconf(_SC_SIGSTKSZ), 0L));
    auto const size = std::max(minimum_overflow_stack_size, system_minimum);
    return (size + page_size() - 1) / page_size() * page_size();
}

}

void install_overflow_reporter()
{
    static bool const installed = [] {
        install_handler_if_default(SIGSEGV);
        install_handler_if_default(SIGBUS);
        return true;
    }();
    (void)installed;
}

OverflowStack OverflowStack::prepare_current_thread()
{
    note_guard_region();

    // A thread that already has an alternate stack (a sanitizer's) keeps it.
    stack_t current {};
    sigaltstack(nullptr, &current);
    if ((current.ss_flags & SS_DISABLE) == 0)
        return OverflowStack(nullptr, 0);

    // One page below the handler's stack stays inaccessible, so that even the handler
    // running out cannot write into other memory.
    auto const size = overflow_stack_size();
    void* mapping = ::mmap(nullptr, page_size() + size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED)
        fail_with_error("failed to allocate an alternative signal stack", system_error(errno));
    ::mprotect(mapping, page_size(), PROT_NONE);

    stack_t handler_stack {};
    handler_stack.ss_sp = static_cast<char*>(mapping) + page_size();
    handler_stack.ss_size = size;
    sigaltstack(&handler_stack, nullptr);
    return OverflowStack(mapping, page_size() + size);
}

OverflowStack::OverflowStack(OverflowStack&& other) noexcept
    : m_mapping(std::exchange(other.m_mapping, nullptr))
    , m_size(other.m_size)
{
}

OverflowStack::~OverflowStack()
{
    if (m_mapping == nullptr)
        return;
    stack_t disabled {};
    disabled.ss_flags = SS_DISABLE;
    sigaltstack(&disabled, nullptr);
    ::munmap(m_mapping, m_size);
    t_thread_state.guard_low = 0;
    t_thread_state.guard_high = 0;
}

}
