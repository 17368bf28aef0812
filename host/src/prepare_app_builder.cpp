/*
 * Prepares the app builder by registering the shell plugin, whose failure to build is fatal, and
 * installing dispatch_command as the command handler.
 */
#include "prepare_app_builder.h"

#include "greet.h"

#include <shoji/shell_plugin.h>

#include <runtime/result.h>

namespace tolvan {

shoji::AppBuilder prepare_app_builder()
{
    auto builder = shoji::new_app_builder();
    auto link_plugin = MUST(shoji::build_plugin(shoji::shell_plugin_init()), "valid plugin");
    shoji::register_plugin(builder.plugins, std::move(link_plugin));
    return shoji::set_command_handler(std::move(builder), dispatch_command);
}

}
