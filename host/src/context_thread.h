#pragma once

#include <build_app_context.h>

#include <cstddef>
#include <shoji/app_context.h>
#include <source_location>
#include <string_view>

namespace tolvan {

// The thread that builds the context: its name (reports use it whole, the system
// keeps its first 15 bytes) and its stack, a constant that nothing configures.
inline constexpr std::string_view context_thread_name = "generated shoji context creation";
inline constexpr std::size_t context_thread_stack_size = 8'388'608;

// Written alone by the main thread after the context thread's own report.
inline constexpr std::string_view context_failure_line = "the generated shoji `AppContext` panicked during creation\n";

using ContextBuild = shoji::AppContext (*)();

// Runs `build` on the context thread, waits for that thread without a time limit
// and returns the context once the thread has ended. Main thread only, once per
// run. A thread that cannot be created is a fatal failure reported at the caller's
// `location`, the place that asks for the context; a fatal failure of `build` ends
// the process with the context-failure line and status 101.
shoji::AppContext build_context_on_thread(ContextBuild build = build_app_context,
    std::source_location location = std::source_location::current());

}
