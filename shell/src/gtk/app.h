#pragma once

#include "gref_ptr.h"
#include "quit_signals.h"
#include "window_host.h"

#include "core/dispatcher.h"
#include "core/page_script_list.h"
#include "plugins/builtin_plugins.h"

#include <shoji/app_builder.h>
#include <shoji/app_context.h>
#include <shoji/plugin.h>

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace shoji::gtk {

class AppWebview;
class AppWindow;

// The running application: owns the builder's and the context's parts, the one
// WebKitWebContext, the windows with their web views and the scheme handlers. Lives
// on the main thread. Every callback that GLib, GTK or WebKit is given this App for
// (the schemes, the loop's first idle, the windows' signals) comes from the main
// loop, which runs only inside run(): the App outlives each of them.
class App final : public AppHandle, private WindowHost {
public:
    App(AppBuilder builder, AppContext context);
    ~App() override;
    App(App const&) = delete;
    App& operator=(App const&) = delete;

    std::shared_ptr<StateStore> state() override { return m_state; }

    // Building, before GTK is initialised: every plugin's setup in list order with
    // its settings (JSON null when there are none), then the builder's set-up step
    // and the asset source's.
    runtime::Result<void> build();

    // Runs the GLib main loop on this thread. Once the loop is ready the windows are
    // made; returns once the last window has closed or a quit signal came (at once,
    // when one came before). A fatal failure in a callback of the loop
    // (the setup failure among them) is reported at once and travels on from here
    // after the loop has stopped.
    void run();

    // Hands `event` to every plugin's event hook, in list order.
    void send_event(AppEvent const& event);

private:
    bool allow_navigation(Webview& webview, std::string_view url) override;
    void notify_page_load(Webview& webview, PageLoadNotice const& notice) override;
    void window_destroyed(AppWindow& window) override;

    static void on_page_scheme_request_cb(WebKitURISchemeRequest* request, gpointer app);
    static void on_command_scheme_request_cb(WebKitURISchemeRequest* request, gpointer app);
    static void on_plugin_scheme_request_cb(WebKitURISchemeRequest* request, gpointer scheme);
    static gboolean on_loop_ready_cb(gpointer app);

    // The system's quit request leaves the loop as the last window's closing does,
    // without an exit request that could be refused; one that comes before the loop
    // runs leaves it as soon as it runs.
    void quit();

    // The loop's first idle: the windows, or the setup-failure report.
    void run_loop_ready();
    runtime::Result<void> create_windows();
    WindowDirectory window_directory();
    runtime::Result<void> ensure_web_context();
    runtime::Result<void> register_plugin_schemes();
    runtime::Result<std::vector<PageScript>> page_scripts_for(std::string_view window_label,
        std::string_view webview_label) const;
    // The web view behind a WebKit view of this application, or null.
    std::shared_ptr<AppWebview> webview_for(WebKitWebView* view) const;

    AppContext m_context;
    PluginList m_plugins;
    CommandHandler m_command_handler;
    std::function<runtime::Result<void>(AppHandle&)> m_setup;
    std::string m_invoke_key;
    std::string m_invocation_script;
    std::string m_top_frame_key; // drawn with the web context, for the message channel
    std::shared_ptr<StateStore> m_state = std::make_shared<StateStore>();
    std::mutex m_gate_lock;
    // The one context of every command call, borrowing the members above.
    DispatchContext m_dispatch { m_invoke_key, m_context.permission_gate, m_gate_lock, m_plugins, m_command_handler, m_state };

    GRefPtr<WebKitWebContext> m_web_context;
    std::vector<std::shared_ptr<AppWindow>> m_windows;
    GRefPtr<GMainLoop> m_loop;
    bool m_running { false };
    bool m_quit_requested { false };
    std::optional<QuitSignals> m_quit_signals;
};

}
