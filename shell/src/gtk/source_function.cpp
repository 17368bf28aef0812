/*
 * Hands a SourceFunction to GLib as an owned heap object. GLib's dispatch runs it under the loop
 * guard, and the source's destroy notify frees it.
 */
#include "source_function.h"

#include "callback_data.h"
#include "loop_guard.h"

#include <memory>

namespace shoji::gtk {

gpointer give_source_function(SourceFunction function)
{
    return CallbackData<SourceFunction>::give(std::make_unique<SourceFunction>(std::move(function)));
}

gboolean on_source_dispatch_cb(gpointer function)
{
    auto& source = CallbackData<SourceFunction>::of(function);
    guard_loop_callback(source.name, source.run);
    return source.then;
}

void destroy_source_function(gpointer function)
{
    CallbackData<SourceFunction>::destroy(function);
}

}
