#include "quit_signals.h"

#include "source_function.h"

#include <runtime/quit_signals.h>

#include <glib-unix.h>

namespace shoji::gtk {

QuitSignals::QuitSignals(std::function<void()> on_quit)
{
    for (int signal : runtime::quit_signals) {
        m_sources.emplace_back(g_unix_signal_add_full(G_PRIORITY_DEFAULT, signal, on_source_dispatch_cb,
            give_source_function({ "on_quit_signal", on_quit, G_SOURCE_CONTINUE }), destroy_source_function));
    }
    // Taken once GLib's handlers are in place: a signal from now on reaches them.
    if (runtime::take_early_quit_request())
        on_quit();
}

}
