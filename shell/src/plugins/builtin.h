#pragma once

#include "builtin_plugins.h"

namespace shoji {

PluginDescription describe_app_plugin(AppContext const& context);
PluginDescription describe_window_plugin(WindowDirectory windows);

}
