/*
 * Builds both built-in plugins and registers them in list order, "app" first and then "window".
 */
#include "builtin_plugins.h"

#include "builtin.h"

#include <runtime/result.h>

namespace shoji {

PluginList builtin_plugins(AppContext const& context, WindowDirectory windows)
{
    PluginList list;
    // The elements of an initializer list are const, so each description is copied out before it
    // is moved into build_plugin.
    for (auto description : { describe_app_plugin(context), describe_window_plugin(std::move(windows)) }) {
        register_plugin(list, MUST(build_plugin(std::move(description)), "a built-in plugin was refused"));
    }
    return list;
}

}
