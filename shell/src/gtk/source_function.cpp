#include "source_function.h"

#include "callback_data.h"
#include "main_loop_guard.h"

#include <memory>

namespace shoji::gtk {

gpointer give_source_function(SourceFunction function)
{
    return CallbackData<SourceFunction>::give(std::make_unique<SourceFunction>(std::move(function)));
}

gboolean run_source_function(gpointer function)
{
    auto& source = CallbackData<SourceFunction>::of(function);
    run_in_main_loop(source.name, source.run);
    return source.then;
}

void destroy_source_function(gpointer function)
{
    CallbackData<SourceFunction>::destroy(function);
}

}
