#include "lib.h"

#include "context_thread.h"
#include "prepare_app_builder.h"

#include <shoji/app_builder.h>

#include <runtime/result.h>

namespace tolvan {

void run_app()
{
    auto builder = prepare_app_builder();
    auto context = build_context_on_thread();
    MUST(shoji::build_and_run_app(std::move(builder), std::move(context)), "error while running shoji application");
}

void app_main()
{
    run_app();
}

}
