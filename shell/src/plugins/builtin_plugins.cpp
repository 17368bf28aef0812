#include "builtin_plugins.h"

#include "builtin.h"

#include <runtime/fatal.h>

namespace shoji {

PluginList builtin_plugins(AppContext const& context, WindowDirectory windows)
{
    PluginList list;
    for (auto description : { describe_app_plugin(context), describe_window_plugin(std::move(windows)) }) {
        auto plugin = build_plugin(std::move(description));
        if (plugin.is_error())
            runtime::fail_with_error("a built-in plugin was refused", plugin.error());
        register_plugin(list, plugin.release_value());
    }
    return list;
}

}
