#include "app.h"

#include "app_window.h"
#include "callback_data.h"
#include "command_transport.h"
#include "loop_guard.h"
#include "navigation_rule.h"
#include "profile_folder.h"
#include "scheme_request.h"
#include "window_creation.h"
#include "window_queries.h"

#include "core/app_pages.h"
#include "core/invoke_key.h"
#include "core/page_scheme.h"
#include "core/page_script_list.h"
#include "core/scheme_names.h"
#include "core/shell_scripts.h"
#include "plugins/builtin_plugins.h"

#include <runtime/error_stream.h>
#include <runtime/fatal.h>

#include <algorithm>

namespace shoji::gtk {

namespace {

// What a request of the page scheme or of a plugin's scheme that a failure leaves
// unanswered is finished with.
constexpr char unanswered_request[] = "the request could not be answered";

struct PluginScheme {
    App* app;
    SchemeHandler handler;
};

// Registered schemes are secure (like https) and answer cross-origin fetches, but are
// never local: a local scheme's pictures taint a canvas that reads them back.
void register_scheme(WebKitWebContext* context, std::string_view scheme, WebKitURISchemeRequestCallback callback,
    gpointer data, GDestroyNotify destroy)
{
    std::string const name(scheme);
    webkit_web_context_register_uri_scheme(context, name.c_str(), callback, data, destroy);
    auto* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, name.c_str());
    // WebKitGTK 2.50 answers cross-origin calls on a scheme with a handler without this
    // (the page's calls and a web frame's alike); an engine that lets such calls reach
    // only HTTP and the schemes marked here would refuse every command call.
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, name.c_str());
}

std::string start_url_of(WindowSettings const& settings, BuildSettings const& build)
{
    auto const& url = settings.url;
    if (url.kind != WindowUrl::Kind::AppRelative)
        return url.text;
    std::string_view path = url.text;
    while (path.starts_with('/'))
        path.remove_prefix(1);
    if (build.frontend_is_web_address()) {
        std::string base = build.frontend_dir;
        if (!base.ends_with('/'))
            base += '/';
        return base + std::string(path);
    }
    return std::string(page_origin) + "/" + std::string(path);
}

}

void App::on_page_scheme_request_cb(WebKitURISchemeRequest* request, gpointer app)
{
    guard_loop_callback("on_page_scheme_request", [&] {
        PendingSchemeRequest pending(request, unanswered_request);
        char const* path = webkit_uri_scheme_request_get_path(request);
        pending.finish(answer_page_path(path ? path : "", CallbackData<App>::of(app).m_context.assets.get()));
    });
}

void App::on_command_scheme_request_cb(WebKitURISchemeRequest* request, gpointer data)
{
    guard_loop_callback("on_command_scheme_request", [&] {
        auto& app = CallbackData<App>::of(data);
        serve_command_scheme_request(app.m_dispatch, app.webview_for(webkit_uri_scheme_request_get_web_view(request)), request);
    });
}

void App::on_plugin_scheme_request_cb(WebKitURISchemeRequest* request, gpointer data)
{
    guard_loop_callback("on_plugin_scheme_request", [&] {
        PendingSchemeRequest pending(request, unanswered_request);
        auto& scheme = CallbackData<PluginScheme>::of(data);
        WebviewRef webview = scheme.app->webview_for(webkit_uri_scheme_request_get_web_view(request));
        // A handler is never given part of a body for the whole.
        auto read = read_scheme_request(request);
        if (read.is_error()) {
            runtime::write_diagnostic_line("shoji: " + read.error().display() + "\n");
            pending.finish_with_error("the request's body could not be read");
            return;
        }
        pending.finish(scheme.handler(webview, read.release_value()));
    });
}

gboolean App::on_loop_ready_cb(gpointer data)
{
    auto& app = CallbackData<App>::of(data);
    guard_loop_callback("on_loop_ready", [&app] { app.run_loop_ready(); });
    return G_SOURCE_REMOVE;
}

App::App(AppBuilder builder, AppContext context)
    : m_context(std::move(context))
    , m_plugins(std::move(builder.plugins))
    , m_command_handler(std::move(builder.command_handler))
    , m_setup(std::move(builder.setup))
    , m_invoke_key(std::move(builder.invoke_key))
    , m_invocation_script(std::move(builder.invocation_script))
    , m_loop(GRefPtr<GMainLoop>::adopt(g_main_loop_new(nullptr, FALSE)))
{
    // The shell's own plugins come first; a builder's plugin of the same name replaces one.
    auto plugins = builtin_plugins(m_context, window_directory());
    for (auto& plugin : m_plugins)
        register_plugin(plugins, std::move(plugin));
    m_plugins = std::move(plugins);
}

WindowDirectory App::window_directory()
{
    return {
        .find = [this](std::string_view label) -> std::shared_ptr<WindowQueries> {
            for (auto const& window : m_windows)
                if (window->label() == label && window->window())
                    return window_queries(window);
            return nullptr;
        },
        .labels = [this] {
            std::vector<std::string> labels;
            for (auto const& window : m_windows)
                labels.emplace_back(window->label());
            return labels;
        },
    };
}

App::~App()
{
    m_running = false;
    m_quit_signals.reset();
    // Taken off the list first: destroying a window runs window_destroyed, which
    // erases from the list.
    auto windows = std::exchange(m_windows, {});
    for (auto& window : windows) {
        if (auto* gtk_window = window->window()) {
            window->forget_window();
            gtk_widget_destroy(GTK_WIDGET(gtk_window));
        }
    }
    windows.clear();
    // Plugins go before the context they may refer to.
    m_plugins.clear();
}

runtime::Result<void> App::build()
{
    for (auto& plugin : m_plugins) {
        auto const& settings = m_context.settings.plugin_settings;
        auto found = settings.find(std::string(plugin->name()));
        auto result = plugin->set_up(*this, found == settings.end() ? nlohmann::json() : found->second);
        if (result.is_error()) {
            auto const& error = result.error();
            return runtime::Error("PluginInitialization(\"" + std::string(plugin->name()) + "\", " + error.debug() + ")",
                "plugin " + std::string(plugin->name()) + " failed to set up: " + error.display());
        }
    }
    if (m_setup)
        TRY(m_setup(*this));
    if (m_context.assets)
        m_context.assets->setup(*this);
    return {};
}

void App::run()
{
    // Watched from here, not from the build: GLib hands a signal to the loop through
    // its worker thread, so one that came during the build could still be on its way
    // when the loop makes the windows. Until here the runtime holds them (where the
    // program asked it to), and one it held ends the run now, before any window.
    m_quit_signals.emplace([this] { quit(); });
    if (m_quit_requested)
        return;
    m_running = true;
    g_idle_add(on_loop_ready_cb, this);
    LoopFailures failures(m_loop.get());
    g_main_loop_run(m_loop.get());
    m_running = false;
    if (auto failure = failures.take())
        runtime::resume_failure(std::move(*failure));
}

void App::quit()
{
    m_quit_requested = true;
    g_main_loop_quit(m_loop.get());
}

void App::run_loop_ready()
{
    auto created = create_windows();
    // Reported here and now; the failure then leaves the loop and travels on from run().
    if (created.is_error())
        runtime::fail("Failed to setup app: " + created.error().display());
    send_event(AppEvent { AppEvent::Kind::Ready, 0 });
}

void App::send_event(AppEvent const& event)
{
    for (auto& plugin : m_plugins)
        plugin->description().event_hook(*this, event);
}

std::shared_ptr<AppWebview> App::webview_for(WebKitWebView* view) const
{
    for (auto const& window : m_windows) {
        if (view && window->webview()->view() == view)
            return window->webview();
    }
    return nullptr;
}

bool App::allow_navigation(Webview& webview, std::string_view url)
{
    return std::ranges::all_of(m_plugins, [&](auto const& plugin) { return plugin->description().navigation_filter(webview, url); });
}

void App::notify_page_load(Webview& webview, PageLoadNotice const& notice)
{
    for (auto& plugin : m_plugins)
        plugin->description().page_load_hook(webview, notice);
}

void App::window_destroyed(AppWindow& window)
{
    window.forget_window();
    std::erase_if(m_windows, [&](auto const& listed) { return listed.get() == &window; });
    if (!m_running || !m_windows.empty())
        return;
    // Nothing here refuses the exit request.
    send_event(AppEvent { AppEvent::Kind::ExitRequested, 0 });
    g_main_loop_quit(m_loop.get());
}

runtime::Result<void> App::ensure_web_context()
{
    if (m_web_context)
        return {};
    auto profile = TRY(ensure_profile_folder(m_context.settings.identifier));
    GRefPtr<WebKitWebsiteDataManager> data;
    if (profile) {
        g_autofree char* cache = g_build_filename(profile->c_str(), "cache", nullptr);
        data = GRefPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
            "base-data-directory", profile->c_str(), "base-cache-directory", cache, nullptr));
    } else {
        data = GRefPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(nullptr));
    }
    m_top_frame_key = TRY(make_invoke_key());
    m_web_context = GRefPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(data.get()));
    // The browser model's memory cache lets the pages share one decoded copy of each
    // picture; the document-viewer model, without it, decodes them anew for every page
    // and the web process holds more.
    webkit_web_context_set_cache_model(m_web_context.get(), WEBKIT_CACHE_MODEL_WEB_BROWSER);
    // Given this App with nothing to release: it outlives the callbacks (see app.h).
    register_scheme(m_web_context.get(), page_scheme, on_page_scheme_request_cb, this, nullptr);
    register_scheme(m_web_context.get(), command_scheme, on_command_scheme_request_cb, this, nullptr);
    refuse_downloads(m_web_context.get());
    return register_plugin_schemes();
}

runtime::Result<void> App::register_plugin_schemes()
{
    std::vector<std::string> taken { std::string(page_scheme), std::string(command_scheme) };
    for (auto const& plugin : m_plugins) {
        for (auto const& [name, handler] : plugin->description().scheme_handlers) {
            if (std::ranges::find(taken, name) != taken.end())
                return runtime::Error::from_message("the URI scheme " + name + " of plugin " + std::string(plugin->name())
                    + " is already registered");
            taken.push_back(name);
            register_scheme(m_web_context.get(), name, on_plugin_scheme_request_cb,
                CallbackData<PluginScheme>::give(std::make_unique<PluginScheme>(this, handler)), CallbackData<PluginScheme>::destroy);
        }
    }
    return {};
}

runtime::Result<std::vector<PageScript>> App::page_scripts_for(std::string_view window_label,
    std::string_view webview_label) const
{
    auto shell = TRY(shell_page_scripts());
    shell.invocation_script = m_invocation_script;
    shell.top_frame_key = m_top_frame_key;
    return page_script_list(shell, labels_script(window_label, webview_label), m_plugins, m_context.global_page_scripts);
}

runtime::Result<void> App::create_windows()
{
    for (auto const& settings : m_context.settings.windows) {
        if (!settings.create)
            continue;
        TRY(ensure_web_context());
        auto scripts = TRY(page_scripts_for(settings.label, settings.label));
        auto const& icon = m_context.default_window_icon;
        auto start_url = start_url_of(settings, m_context.settings.build);
        auto pages = app_pages_for(start_url, m_context.settings.build);
        WindowInputs inputs { settings, icon ? &*icon : nullptr, m_web_context.get(), scripts, start_url, pages, m_dispatch,
            m_top_frame_key };
        auto window = create_app_window(*this, inputs);
        m_windows.push_back(window);
        for (auto& plugin : m_plugins) {
            plugin->description().window_ready_hook(window);
            plugin->description().webview_ready_hook(window->webview());
        }
    }
    return {};
}

}
