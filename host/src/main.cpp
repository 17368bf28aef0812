#include "lib.h"

#include <runtime/start.h>

// The process entry. The program reads no command-line argument: the runtime
// prepares the main thread, runs app_main and gives the exit status. A quit signal
// during start-up waits for the shell's event loop, which ends the run normally.
int main(int, char**)
{
    return runtime::start_runtime(tolvan::app_main, runtime::EarlyQuit::WaitsForTheLoop);
}
