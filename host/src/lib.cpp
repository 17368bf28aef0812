#include "lib.h"

#include "context_thread.h"

namespace tolvan {

void run_app()
{
    auto context = build_context_on_thread();
    // The shell's build-and-run step is to consume the context; until it exists,
    // start-up ends here with status 0.
    (void)context;
}

void app_main()
{
    run_app();
}

}
