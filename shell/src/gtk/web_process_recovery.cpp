/*
 * Reloads a window's page when its web process ends, and makes the program fail after repeated
 * ends. Each connection owns one Recovery. It holds the window weakly, along with the start
 * address and a RecentEnds counter that the handler checks before reloading.
 */
#include "web_process_recovery.h"

#include "app_window.h"
#include "callback_data.h"
#include "loop_guard.h"

#include "core/recent_ends.h"

#include <runtime/error_stream.h>
#include <runtime/fatal.h>

#include <chrono>

namespace shoji::gtk {

namespace {

// With these two values, a third end within one minute makes note_end return true, and the program
// fails instead of reloading.
constexpr std::size_t ends_before_giving_up = 3;
constexpr auto span_of_ends = std::chrono::minutes(1);

struct Recovery {
    std::weak_ptr<AppWindow> window;
    std::string start_url;
    RecentEnds ends { ends_before_giving_up, span_of_ends };
};

// Any reason not listed falls through to the plain word "ended".
char const* reason_text(WebKitWebProcessTerminationReason reason)
{
    switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
        return "crashed";
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
        return "exceeded its memory limit";
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
        return "was terminated";
    }
    return "ended";
}

void on_web_process_terminated_cb(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer data)
{
    auto& recovery = CallbackData<Recovery>::of(data);
    guard_loop_callback("on_web_process_terminated", [&] {
        auto window = recovery.window.lock();
        // A window that is gone, or whose native window is gone, is left alone.
        if (!window || !window->window())
            return;
        std::string const process = "the web process of the window \"" + std::string(window->label()) + "\"";
        runtime::write_diagnostic_line(process + " " + reason_text(reason) + "\n");
        if (recovery.ends.note_end(RecentEnds::Clock::now()))
            runtime::fail(process + " ended " + std::to_string(ends_before_giving_up) + " times within a minute");
        // A reload starts a new web process; a view that never had a page gets its first.
        char const* uri = webkit_web_view_get_uri(view);
        // A null or empty address means the view has no page to reload.
        if (uri && *uri)
            webkit_web_view_reload(view);
        else
            webkit_web_view_load_uri(view, recovery.start_url.c_str());
    });
}

}

void recover_web_process(std::shared_ptr<AppWindow> const& window, std::string start_url)
{
    connect_signal(window->webview()->view(), "web-process-terminated", G_CALLBACK(on_web_process_terminated_cb),
        std::make_unique<Recovery>(window, std::move(start_url)));
}

}
