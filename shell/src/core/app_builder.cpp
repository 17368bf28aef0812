/*
 * Starts an AppBuilder with a freshly drawn invoke key, the invocation script filled with that
 * same key, a setup that succeeds and a handler that declines every request; a failed draw or fill
 * stops at MUST with its message.
 */
#include <shoji/app_builder.h>

#include "invoke_key.h"
#include "shell_scripts.h"

#include <runtime/result.h>

namespace shoji {

AppBuilder new_app_builder()
{
    auto key = MUST(make_invoke_key(), "failed to draw the invoke key");
    auto script = MUST(fill_invocation_script(key), "failed to fill in the invocation script");

    AppBuilder builder;
    builder.command_handler = default_command_handler;
    builder.setup = [](AppHandle&) -> runtime::Result<void> { return {}; };
    builder.invoke_key = std::move(key);
    builder.invocation_script = std::move(script);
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
