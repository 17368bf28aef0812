/*
 * Starts the application: it prepares a builder with the shell plugin and the greet handler,
 * builds the context on its own thread, and then hands both to the shell's run, where any failure
 * is fatal.
 */
#include "lib.h"

#include "context_thread.h"

#include <shoji/app_builder.h>
#include <shoji/shell_plugin.h>

#include <runtime/fatal.h>

namespace tolvan {

shoji::AppBuilder prepare_app_builder()
{
    auto builder = shoji::new_app_builder();
    auto link_plugin = shoji::build_plugin(shoji::shell_plugin_init());
    if (link_plugin.is_error())
        runtime::fail_with_error("valid plugin", link_plugin.error());
    shoji::register_plugin(builder.plugins, link_plugin.release_value());
    return shoji::set_command_handler(std::move(builder), dispatch_command);
}

void run_app()
{
    auto builder = prepare_app_builder();
    // build_context_on_thread returns only with a context; when the build fails, it ends the
    // process itself, so nothing here checks for that case.
    auto context = build_context_on_thread();
    auto result = shoji::build_and_run_app(std::move(builder), std::move(context));
    if (result.is_error())
        runtime::fail_with_error("error while running shoji application", result.error());
}

bool dispatch_command(shoji::CommandRequest request)
{
    if (request.message.command != "greet")
        return false; // the request goes unanswered; the shell sends its not-found error

    // The name is borrowed from the message, so the message is released last.
    auto message = std::move(request.message);
    auto channel = std::move(request.channel);
    auto grants = std::move(request.grants);
    shoji::ArgumentQuery query { "greet", "name", message, grants, std::nullopt };
    auto name = shoji::read_text_argument(query);
    // An argument that cannot be read as text is answered with its error, so the request still
    // gets a reply; only a command other than greet goes unanswered.
    if (name.is_error()) {
        shoji::deliver_answer(std::move(channel), name.release_error());
        return true;
    }
    auto greeting = shoji::format_text({ "Hello, ", "! You've been greeted from C++!" }, { name.value() });
    shoji::answer_command(std::move(channel), std::move(greeting));
    return true;
}

void app_main()
{
    run_app();
}

}
