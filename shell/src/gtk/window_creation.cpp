/*
 * Builds an application window and its web view and wires them to the WindowHost.
 * create_app_window first makes a user content manager from the page scripts, then a web view with
 * its settings and autoplay policy. It then makes a GTK window with the requested geometry and
 * flags. Next it sets up command messages, the navigation rule, load notices, destroy handling and
 * web-process recovery. Only after all of that does it load the start address and show the window.
 * Signal handlers get a WindowSignals copy that holds the host by pointer and the window weakly,
 * so a handler that outlives its AppWindow does nothing.
 */
#include "window_creation.h"

#include "callback_data.h"
#include "command_transport.h"
#include "loop_guard.h"
#include "navigation_rule.h"
#include "web_process_recovery.h"
#include "window_icon.h"

#include "core/window_placement.h"

#include <runtime/error_stream.h>
#include <runtime/fatal.h>

namespace shoji::gtk {

namespace {

// What each signal handler of a window or its web view is given; one copy per
// connection, freed with it.
struct WindowSignals {
    WindowHost* host;
    // Weak, so the signal data does not keep the window alive; each handler locks it and does
    // nothing once it is gone.
    std::weak_ptr<AppWindow> window;
};

template<typename Callback>
void connect(gpointer instance, char const* signal, Callback callback, WindowHost& host, std::shared_ptr<AppWindow> const& window)
{
    // connect_signal takes the WindowSignals and frees it together with the connection.
    connect_signal(instance, signal, G_CALLBACK(callback), std::make_unique<WindowSignals>(&host, window));
}

gboolean on_window_delete_cb(GtkWidget*, GdkEvent*, gpointer)
{
    // The close request is never cancelled: GTK destroys the window.
    return runtime::guarded("on_window_delete", [] { return gboolean(FALSE); });
}

void on_window_destroy_cb(GtkWidget*, gpointer data)
{
    auto& signals = CallbackData<WindowSignals>::of(data);
    guard_loop_callback("on_window_destroy", [&signals] {
        // The lock keeps the AppWindow alive for the whole call to the host.
        if (auto window = signals.window.lock())
            signals.host->window_destroyed(*window);
    });
}

void on_webview_load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    // Only start and finish reach the host; redirect and commit events return before the signal
    // data is even looked up.
    if (event != WEBKIT_LOAD_STARTED && event != WEBKIT_LOAD_FINISHED)
        return;
    auto& signals = CallbackData<WindowSignals>::of(data);
    guard_loop_callback("on_webview_load_changed", [&] {
        auto window = signals.window.lock();
        if (!window)
            return;
        // The address can be null before the view has one, and the notice then carries an empty
        // string.
        char const* uri = webkit_web_view_get_uri(view);
        PageLoadNotice notice {
            event == WEBKIT_LOAD_STARTED ? PageLoadNotice::Event::Started : PageLoadNotice::Event::Finished,
            uri ? uri : "",
        };
        signals.host->notify_page_load(*window->webview(), notice);
    });
}

// A drop on the window is taken and ignored: nothing in the shell takes drops, and
// the web view's own handling would load a dropped link or file as the window's page.
gboolean on_window_drag_motion_cb(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer)
{
    return runtime::guarded("on_window_drag_motion", [&] {
        // Answering TRUE with a status marks the window as a place to drop, so the drop then comes
        // to the handler below.
        gdk_drag_status(context, GDK_ACTION_COPY, time);
        return gboolean(TRUE);
    });
}

gboolean on_window_drag_drop_cb(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer)
{
    return runtime::guarded("on_window_drag_drop", [&] {
        // Finishes the drag as failed, with nothing deleted at the source, so nothing is copied or
        // moved.
        gtk_drag_finish(context, FALSE, FALSE, time);
        return gboolean(TRUE);
    });
}

void take_and_ignore_drops(GtkWindow* window, WebKitWebView* view)
{
    // WebKit makes its view a drop target once, as the view is made: not again when it
    // is realized or mapped.
    gtk_drag_dest_unset(GTK_WIDGET(view));
    // With no default handling and no targets, the window handles every drag itself through the
    // two handlers connected below.
    gtk_drag_dest_set(GTK_WIDGET(window), GtkDestDefaults(0), nullptr, 0, GDK_ACTION_COPY);
    g_signal_connect(window, "drag-motion", G_CALLBACK(on_window_drag_motion_cb), nullptr);
    g_signal_connect(window, "drag-drop", G_CALLBACK(on_window_drag_drop_cb), nullptr);
}

GRefPtr<WebKitUserContentManager> make_content_manager(std::vector<PageScript> const& scripts)
{
    auto manager = GRefPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
    for (auto const& source : scripts) {
        auto frames = source.top_frame_only ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES;
        std::vector<char const*> allow_list;
        for (auto const& pattern : source.allow_list)
            allow_list.push_back(pattern.c_str());
        // WebKit reads the allow list as a null-terminated array of C strings; these point into
        // `source`, which outlives the call.
        allow_list.push_back(nullptr);
        // An empty list passes null, which lets the script run on every address.
        g_autoptr(WebKitUserScript) script = webkit_user_script_new(source.source.c_str(), frames,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, source.allow_list.empty() ? nullptr : allow_list.data(), nullptr);
        // The manager takes its own reference to the script, and the local one is dropped at the
        // end of each iteration.
        webkit_user_content_manager_add_script(manager.get(), script);
    }
    return manager;
}

GRefPtr<WebKitSettings> make_webview_settings(WindowSettings const& settings)
{
    auto web_settings = GRefPtr<WebKitSettings>::adopt(webkit_settings_new());
    // A 2D canvas game needs no GPU compositing; the web process is much smaller without it.
    webkit_settings_set_hardware_acceleration_policy(web_settings.get(), WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // Pages left are not kept for going back: each kept page holds its pictures and
    // canvases, and pages come from memory again at once.
    webkit_settings_set_enable_page_cache(web_settings.get(), FALSE);
    webkit_settings_set_enable_javascript(web_settings.get(), !settings.javascript_disabled);
    // Only the keys that were given override the engine's defaults.
    if (settings.user_agent)
        webkit_settings_set_user_agent(web_settings.get(), settings.user_agent->c_str());
    if (settings.devtools)
        webkit_settings_set_enable_developer_extras(web_settings.get(), *settings.devtools);
    return web_settings;
}

WebKitWebView* make_webview(WindowInputs const& inputs, WebKitUserContentManager* content)
{
    // Autoplay must be allowed when the view is made: the stage pages start their
    // sound without a gesture.
    auto policies = GRefPtr<WebKitWebsitePolicies>::adopt(
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    auto settings = make_webview_settings(inputs.settings);
    auto* view = g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", inputs.web_context, "user-content-manager", content,
        "website-policies", policies.get(), "settings", settings.get(), nullptr);
    auto* webview = WEBKIT_WEB_VIEW(view);
    // An explicit colour wins over transparency. Components are scaled from 0–255 to GDK's 0–1
    // range, so an alpha of 128 becomes about 0.502.
    if (auto const& color = inputs.settings.background_color) {
        GdkRGBA rgba { color->red / 255.0, color->green / 255.0, color->blue / 255.0, color->alpha / 255.0 };
        webkit_web_view_set_background_color(webview, &rgba);
    } else if (inputs.settings.transparent) {
        GdkRGBA clear { 0, 0, 0, 0 };
        webkit_web_view_set_background_color(webview, &clear);
    }
    return webview;
}

// The keys GTK offers beyond title, size, place and the plain switches.
void apply_optional_keys(GtkWindow* window, WindowSettings const& settings)
{
    GdkGeometry geometry {};
    int hints = 0;
    // Either bound alone turns on its hint, and the missing side is filled in. For example, a max
    // width of 800 with no max height gives 800 by G_MAXSHORT.
    if (settings.min_width || settings.min_height) {
        geometry.min_width = int(settings.min_width.value_or(0));
        geometry.min_height = int(settings.min_height.value_or(0));
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (settings.max_width || settings.max_height) {
        geometry.max_width = int(settings.max_width.value_or(G_MAXSHORT));
        geometry.max_height = int(settings.max_height.value_or(G_MAXSHORT));
        hints |= GDK_HINT_MAX_SIZE;
    }
    if (hints)
        gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
    if (settings.maximized)
        gtk_window_maximize(window);
    if (settings.fullscreen)
        gtk_window_fullscreen(window);
    // These four are set every time, so a false setting also clears the flag.
    gtk_window_set_keep_above(window, settings.always_on_top);
    gtk_window_set_keep_below(window, settings.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(window, settings.skip_taskbar);
    gtk_window_set_deletable(window, settings.closable);
    if (settings.visible_on_all_workspaces)
        gtk_window_stick(window);
    if (settings.transparent) {
        auto* screen = gtk_widget_get_screen(GTK_WIDGET(window));
        // Without an RGBA visual on this screen, the window stays opaque, but it is still made
        // app-paintable.
        if (auto* visual = gdk_screen_get_rgba_visual(screen))
            gtk_widget_set_visual(GTK_WIDGET(window), visual);
        gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
    }
}

GtkWindow* make_window(WindowInputs const& inputs)
{
    auto const& settings = inputs.settings;
    auto* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_window_set_title(window, settings.title.c_str());
    // The default size is the inner area: the web view fills it.
    gtk_window_set_default_size(window, int(settings.width), int(settings.height));
    // Any other kind of placement leaves the position to GTK and the window manager.
    auto placement = window_placement(settings);
    if (placement.kind == WindowPlacement::Kind::At)
        gtk_window_move(window, placement.x, placement.y);
    else if (placement.kind == WindowPlacement::Kind::Centred)
        gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(window, settings.resizable);
    gtk_window_set_decorated(window, settings.decorations);
    gtk_window_set_focus_on_map(window, settings.focus);
    gtk_window_set_accept_focus(window, settings.focus);
    apply_optional_keys(window, settings);

    if (inputs.icon) {
        auto icon = make_window_icon(*inputs.icon);
        if (icon.is_error())
            runtime::write_diagnostic_line("the window icon was refused: " + icon.error().display() + "\n");
        else
            gtk_window_set_icon(window, icon.value().get());
    }
    return window;
}

}

std::shared_ptr<AppWindow> create_app_window(WindowHost& host, WindowInputs const& inputs)
{
    auto const& settings = inputs.settings;
    // The scripts go into the manager before the view exists, because the view is built with it.
    auto content = make_content_manager(inputs.page_scripts);
    auto* view = make_webview(inputs, content.get());
    auto* window = make_window(inputs);
    gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
    take_and_ignore_drops(window, view);

    auto webview = std::make_shared<AppWebview>(settings.label, settings.label, view);
    auto app_window = std::make_shared<AppWindow>(settings.label, window, webview);
    // Registered before the first load, so the page's first command call already has a handler.
    register_command_message_handler(content.get(), webview, inputs.dispatch, std::string(inputs.top_frame_key));

    g_signal_connect(window, "delete-event", G_CALLBACK(on_window_delete_cb), nullptr);
    connect(window, "destroy", on_window_destroy_cb, host, app_window);
    // The rule's callback holds the window weakly, so it does not keep the window alive. After the
    // window is gone, every navigation is let through.
    keep_to_app_pages(view, inputs.app_pages, inputs.start_url, [&host, weak = std::weak_ptr(app_window)](std::string_view url) {
        // A window that is gone has no plugins to ask.
        auto shown = weak.lock();
        return !shown || host.allow_navigation(*shown->webview(), url);
    }, std::string(inputs.top_frame_key));
    connect(view, "load-changed", on_webview_load_changed_cb, host, app_window);
    // Recovery loads the start address only when the view has no page to reload.
    recover_web_process(app_window, inputs.start_url);

    // The load starts only after every handler is connected, so the first load's notices and
    // failures reach them.
    webkit_web_view_load_uri(view, inputs.start_url.c_str());
    if (settings.visible) {
        gtk_widget_show_all(GTK_WIDGET(window));
        if (settings.focus)
            gtk_window_present(window);
    } else {
        // The view is marked visible so that showing the window later shows the page too.
        gtk_widget_show(GTK_WIDGET(view));
    }
    return app_window;
}

}
