#pragma once

namespace tolvan {

// The application's main, which the runtime runs on the main thread: it runs the app.
void app_main();

// Start-up: the app builder with this run's invoke key, the application context from
// the context thread, then the shell's run, which ends the process itself once the
// last window has closed. Every failure ends the process instead of returning.
void run_app();

}
