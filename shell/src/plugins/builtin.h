/*
 * Declares the descriptions of the two built-in plugins, which builtin_plugins turns into
 * registered plugins.
 */
#pragma once

#include "window_directory.h"

#include <shoji/app_context.h>
#include <shoji/plugin.h>

namespace shoji {

PluginDescription describe_app_plugin(AppContext const& context);
PluginDescription describe_window_plugin(WindowDirectory windows);

}
