#include "main_thread.h"

#include "callback_data.h"

#include <runtime/fatal.h>

#include <glib.h>

namespace shoji::gtk {

namespace {

using MainThreadTask = std::function<void()>;

gboolean on_main_thread_task_cb(gpointer data)
{
    runtime::guarded("on_main_thread_task", [&] { CallbackData<MainThreadTask>::of(data)(); });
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
    g_autoptr(GSource) source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, on_main_thread_task_cb,
        CallbackData<MainThreadTask>::give(std::make_unique<MainThreadTask>(std::move(task))), CallbackData<MainThreadTask>::destroy);
    g_source_attach(source, context);
}

}
