#include "quit_signals.h"

#include "callback_data.h"

#include <runtime/fatal.h>

#include <csignal>
#include <glib-unix.h>

namespace shoji::gtk {

namespace {

using QuitCallback = std::function<void()>;

gboolean on_quit_signal_cb(gpointer on_quit)
{
    runtime::guarded("on_quit_signal", [&] { CallbackData<QuitCallback>::of(on_quit)(); });
    return G_SOURCE_CONTINUE;
}

}

QuitSignals::QuitSignals(std::function<void()> on_quit)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        m_sources.push_back(g_unix_signal_add_full(G_PRIORITY_DEFAULT, signal, on_quit_signal_cb,
            CallbackData<QuitCallback>::give(std::make_unique<QuitCallback>(on_quit)), CallbackData<QuitCallback>::destroy));
    }
}

QuitSignals::~QuitSignals()
{
    for (guint source : m_sources)
        g_source_remove(source);
}

}
