#pragma once

#include <shoji/app_builder.h>
#include <shoji/command.h>

namespace tolvan {

// The application's main, which the runtime runs on the main thread: it runs the app.
void app_main();

// Start-up: the app builder with this run's invoke key, the application context from
// the context thread, then the shell's run, which ends the process itself once the
// last window has closed. Every failure ends the process instead of returning.
void run_app();

// Start-up's first steps: a new builder with this run's invoke key, the link plugin
// registered, dispatch_command installed. Nothing is set up yet.
shoji::AppBuilder prepare_app_builder();

// The application's command handler: answers "greet" (argument "name", a text) with
// a greeting and declines every other name unanswered.
bool dispatch_command(shoji::CommandRequest request);

}
