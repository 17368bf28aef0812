#pragma once

#include <string>

namespace runtime {

enum class BacktraceStyle {
    Off,
    Short,
    Full,
};

// The backtrace setting SHOJI_BACKTRACE, read at the first call and then kept:
// unset or "0" off, "full" full, any other value ("1") short.
BacktraceStyle backtrace_setting();

struct Backtrace {
    static constexpr int capacity = 128;
    void* frames[capacity];
    int count = 0;
};

// Captures the calling thread's return addresses, innermost first.
void capture_backtrace(Backtrace& backtrace);

// "stack backtrace:" and one numbered line a frame. Short shows names only and
// leaves out the frames up to and including the one that returns to
// `last_runtime_frame` (the runtime's own raise path); full shows every frame with
// its address, object and offset.
std::string format_backtrace(Backtrace const& backtrace, BacktraceStyle style, void const* last_runtime_frame);

}
