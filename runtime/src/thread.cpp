#include <runtime/thread.h>

#include "stack_overflow.h"
#include "thread_state.h"

#include <runtime/fatal.h>
#include <runtime/system_error.h>

#include <memory>

namespace runtime {

thread_local constinit ThreadState t_thread_state;

namespace {

// Owns the registered name for the thread's life; the thread state points into it.
struct RegisteredName {
    std::string text;
    ~RegisteredName() { t_thread_state.name = nullptr; }
};
thread_local RegisteredName t_registered_name;

// The kernel keeps 15 bytes of a thread's name; a cut never splits a UTF-8 sequence.
std::string system_thread_name(std::string const& name)
{
    constexpr std::size_t kernel_limit = 15;
    if (name.size() <= kernel_limit)
        return name;
    std::size_t length = kernel_limit;
    while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
        --length;
    return name.substr(0, length);
}

struct StartRecord {
    std::string name;
    ThreadStart start;
};

void* run_spawned_thread(void* raw_record)
{
    std::unique_ptr<StartRecord> record(static_cast<StartRecord*>(raw_record));
    // The system calls this routine: no failure may leave it.
    guarded("a thread's start routine", [&] {
        register_current_thread(record->name);
        // The system name is a courtesy to ps and debuggers; reports use the full one.
        (void)pthread_setname_np(pthread_self(), system_thread_name(record->name).c_str());
        auto overflow_stack = OverflowStack::prepare_current_thread();
        record->start();
        // The start record and what it holds are released before the thread ends.
        record.reset();
    });
    return nullptr;
}

}

std::string current_thread_name()
{
    return t_thread_state.name != nullptr ? t_thread_state.name : "<unnamed>";
}

void register_current_thread(std::string name)
{
    t_registered_name.text = std::move(name);
    t_thread_state.name = t_registered_name.text.c_str();
}

ThreadHandle::~ThreadHandle()
{
    if (m_thread)
        (void)pthread_detach(*m_thread);
}

Result<ThreadHandle> spawn_named_thread(std::string name, std::size_t stack_size, ThreadStart start)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int error = pthread_attr_setstacksize(&attributes, stack_size);
    pthread_t thread {};
    if (error == 0) {
        auto record = std::make_unique<StartRecord>(std::move(name), std::move(start));
        error = pthread_create(&thread, &attributes, run_spawned_thread, record.get());
        if (error == 0)
            (void)record.release();
        // Otherwise the record, and what its procedure holds, is released here.
    }
    pthread_attr_destroy(&attributes);
    if (error != 0)
        return system_error(error);
    return ThreadHandle(thread);
}

void join_thread(ThreadHandle thread)
{
    int const error = pthread_join(*std::exchange(thread.m_thread, std::nullopt), nullptr);
    if (error != 0)
        fail("failed to join on thread: " + system_error(error).display());
}

}
