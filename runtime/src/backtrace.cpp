/*
 * Reads SHOJI_BACKTRACE once, captures the calling thread's return addresses and renders them as
 * text. capture_backtrace fills the fixed frames array through execinfo's backtrace;
 * format_backtrace then picks the first frame to show, skipping the runtime's raise path in short
 * style, and hands each frame to frame_line, which names it through dladdr and a demangled symbol
 * and, in full style, adds its address, object file and offset.
 */
#include "backtrace.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

namespace runtime {

namespace {

BacktraceStyle read_backtrace_setting()
{
    char const* value = std::getenv("SHOJI_BACKTRACE");
    if (value == nullptr || std::strcmp(value, "0") == 0)
        return BacktraceStyle::Off;
    if (std::strcmp(value, "full") == 0)
        return BacktraceStyle::Full;
    return BacktraceStyle::Short;
}

std::string demangled(char const* symbol)
{
    int status = 0;
    // The readable name comes back in a malloc'd buffer only when status is 0; any other status,
    // as for a symbol that is not a mangled name, keeps the raw symbol.
    char* readable = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    if (status != 0)
        return symbol;
    std::string name = readable;
    std::free(readable);
    return name;
}

std::string frame_line(int index, void* return_address, BacktraceStyle style)
{
    // A return address points after its call; the call itself lies one byte before.
    auto* call_site = static_cast<char*>(return_address) - 1;
    Dl_info info {};
    bool const known = ::dladdr(call_site, &info) != 0;
    std::string name = known && info.dli_sname != nullptr ? demangled(info.dli_sname) : "<unknown>";

    char number[32];
    std::snprintf(number, sizeof number, "%4d: ", index);
    if (style == BacktraceStyle::Short)
        return number + name + "\n";

    char where[64];
    std::snprintf(where, sizeof where, "%p - ", return_address);
    std::string line = number + std::string(where) + name + "\n";
    if (known && info.dli_fname != nullptr) {
        char offset[32];
        std::snprintf(offset, sizeof offset, "+0x%zx",
            static_cast<std::size_t>(call_site + 1 - static_cast<char*>(info.dli_fbase)));
        line += std::string("             at ") + info.dli_fname + offset + "\n";
    }
    return line;
}

}

BacktraceStyle backtrace_setting()
{
    static BacktraceStyle const setting = read_backtrace_setting();
    return setting;
}

void capture_backtrace(Backtrace& backtrace)
{
    backtrace.count = ::backtrace(backtrace.frames, Backtrace::capacity);
}

std::string format_backtrace(Backtrace const& backtrace, BacktraceStyle style, void const* last_runtime_frame)
{
    std::string text = "stack backtrace:\n";
    int first = 0;
    if (style == BacktraceStyle::Short) {
        auto const* end = backtrace.frames + backtrace.count;
        auto const* last = std::find(backtrace.frames, end, last_runtime_frame);
        // If the runtime's frame sits at index 2, frames 0 to 2 are dropped and frame 3 prints as
        // 0; if it is not found, every frame prints.
        first = last == end ? 0 : static_cast<int>(last - backtrace.frames) + 1;
    }
    for (int i = first; i < backtrace.count; ++i)
        text += frame_line(i - first, backtrace.frames[i], style);
    if (style == BacktraceStyle::Short)
        text += "note: Some details are omitted, run with `SHOJI_BACKTRACE=full` for a verbose backtrace.\n";
    return text;
}

}
