#pragma once

// The shell's built-in plugins: "app" (the application's name, version, identifier
// and the shell's version) and "window" (queries of the calling window).

#include "window_directory.h"

#include <shoji/app_context.h>
#include <shoji/plugin.h>

namespace shoji {

// "app" and "window", in that order, ready for the application's plugin list.
PluginList builtin_plugins(AppContext const& context, WindowDirectory windows);

}
