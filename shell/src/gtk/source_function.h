#pragma once

#include <glib.h>

#include <functional>

namespace shoji::gtk {

// A function for a GLib source to run each time it dispatches.
struct SourceFunction {
    char const* name; // the callback's name in the abort line of a failure that escapes it
    std::function<void()> run;
    gboolean then;    // after each run: G_SOURCE_REMOVE or G_SOURCE_CONTINUE
};

// Hands `function` over as the user data of a source whose callback is
// run_source_function and whose destroy notify is destroy_source_function: the
// source owns it from then on.
[[nodiscard]] gpointer give_source_function(SourceFunction function);

// Runs the function in the main loop's guard (run_in_main_loop) and keeps or
// removes the source as its `then` says.
gboolean run_source_function(gpointer function);

void destroy_source_function(gpointer function);

}
