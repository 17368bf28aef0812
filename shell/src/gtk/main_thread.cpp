#include "main_thread.h"

#include "source_function.h"

#include <glib.h>

namespace shoji::gtk {

void run_on_main_thread(std::function<void()> task)
{
    auto* context = g_main_context_default();
    if (g_main_context_is_owner(context)) {
        task();
        return;
    }
    g_autoptr(GSource) source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, on_source_dispatch_cb,
        give_source_function({ "on_main_thread_task", std::move(task), G_SOURCE_REMOVE }), destroy_source_function);
    g_source_attach(source, context);
}

}
