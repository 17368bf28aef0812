#include "main_thread.h"

#include <runtime/fatal.h>

#include <glib.h>

namespace shoji::gtk {

namespace {

gboolean on_main_thread_task_cb(gpointer data)
{
    runtime::guarded("on_main_thread_task", [&] { (*static_cast<std::function<void()>*>(data))(); });
    return G_SOURCE_REMOVE;
}

}

void run_on_main_thread(std::function<void()> task)
{
    auto* context = g_main_context_default();
    if (g_main_context_is_owner(context)) {
        task();
        return;
    }
    auto* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, on_main_thread_task_cb, new std::function<void()>(std::move(task)),
        [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    g_source_attach(source, context);
    g_source_unref(source);
}

}
