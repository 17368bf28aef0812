#include <shoji/app_builder.h>

#include "invoke_key.h"
#include "invocation_script.h"

#include <runtime/fatal.h>

namespace shoji {

AppBuilder new_app_builder()
{
    auto key = make_invoke_key();
    if (key.is_error())
        runtime::fail_with_error("failed to draw the invoke key", key.error());
    auto script = fill_invocation_script(key.value());
    if (script.is_error())
        runtime::fail_with_error("failed to fill in the invocation script", script.error());

    AppBuilder builder;
    builder.command_handler = default_command_handler;
    builder.setup = [](AppHandle&) -> runtime::Result<void> { return {}; };
    builder.invoke_key = key.release_value();
    builder.invocation_script = script.release_value();
    return builder;
}

bool default_command_handler(CommandRequest)
{
    return false;
}

AppBuilder set_command_handler(AppBuilder builder, CommandHandler handler)
{
    builder.command_handler = std::move(handler);
    return builder;
}

}
