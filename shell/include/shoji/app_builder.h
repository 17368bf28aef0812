#pragma once

#include <shoji/app_context.h>
#include <shoji/command.h>
#include <shoji/plugin.h>

#include <runtime/result.h>

#include <functional>
#include <string>

namespace shoji {

// The application builder: handed on by value from step to step, consumed by
// build_and_run_app.
struct AppBuilder {
    PluginList plugins;
    CommandHandler command_handler;
    std::function<runtime::Result<void>(AppHandle&)> setup;
    std::string invoke_key;        // this run's key: 20 characters of Z85
    std::string invocation_script; // the page's command-call script, filled in with the key
};

// A fresh builder with this run's invoke key; a failing random source is fatal.
AppBuilder new_app_builder();

// Releases every request unanswered and declines it.
bool default_command_handler(CommandRequest request);

AppBuilder set_command_handler(AppBuilder builder, CommandHandler handler);

// Builds the application (plugins set up, GTK initialised) and runs its event loop
// on the calling thread. Consumes builder and context. An error before the loop
// runs is returned; once the loop runs, the process ends through exit_process.
runtime::Result<void> build_and_run_app(AppBuilder builder, AppContext context);

}
