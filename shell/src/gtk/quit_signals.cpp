#include "quit_signals.h"

#include "source_function.h"

#include <csignal>
#include <glib-unix.h>

namespace shoji::gtk {

QuitSignals::QuitSignals(std::function<void()> on_quit)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        m_sources.push_back(g_unix_signal_add_full(G_PRIORITY_DEFAULT, signal, run_source_function,
            give_source_function({ "on_quit_signal", on_quit, G_SOURCE_CONTINUE }), destroy_source_function));
    }
}

QuitSignals::~QuitSignals()
{
    for (guint source : m_sources)
        g_source_remove(source);
}

}
