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
// on_source_dispatch_cb and whose destroy notify is destroy_source_function: the
// source owns it from then on.
[[nodiscard]] gpointer give_source_function(SourceFunction function);

// Runs the function under guard_loop_callback and keeps or removes the source as its
// `then` says.
gboolean on_source_dispatch_cb(gpointer function);

void destroy_source_function(gpointer function);

}
