#include "source_function.h"

#include "callback_data.h"

#include <runtime/fatal.h>

#include <memory>

namespace shoji::gtk {

gpointer give_source_function(SourceFunction function)
{
    return CallbackData<SourceFunction>::give(std::make_unique<SourceFunction>(std::move(function)));
}

gboolean run_source_function(gpointer function)
{
    auto& source = CallbackData<SourceFunction>::of(function);
    runtime::guarded(source.name, [&] { source.run(); });
    return source.then;
}

void destroy_source_function(gpointer function)
{
    CallbackData<SourceFunction>::destroy(function);
}

}
