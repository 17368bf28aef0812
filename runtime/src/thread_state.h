#pragma once

#include <cstdint>

namespace runtime {

// What the runtime keeps for each thread. Plain data with constant initialisation,
// so that the stack-overflow handler may read it from a signal handler.
struct ThreadState {
    // The registered name (owned by the thread's registration), or null.
    char const* name = nullptr;
    // Fatal failures raised on this thread that no catch of the runtime has taken yet.
    unsigned failures_in_flight = 0;
    bool writing_report = false;
    // Addresses whose fault means the stack ran out: [guard_low, guard_high).
    std::uintptr_t guard_low = 0;
    std::uintptr_t guard_high = 0;
};

extern thread_local constinit ThreadState t_thread_state;

inline char const* current_thread_name_or_unnamed()
{
    return t_thread_state.name != nullptr ? t_thread_state.name : "<unnamed>";
}

}
