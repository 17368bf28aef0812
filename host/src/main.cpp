#include "lib.h"

#include <runtime/process.h>

// The process entry. The program reads no command-line argument: the runtime
// prepares the main thread, runs app_main and gives the exit status.
int main(int, char**)
{
    return runtime::start_runtime(tolvan::app_main);
}
