#pragma once

#include <shoji/plugin.h>
#include <shoji/webview.h>

#include <functional>
#include <string_view>

namespace shoji::gtk {

class AppWindow;

// What a window and its web view report to the application that made them: the
// window code knows the application only through this. The host outlives the
// callbacks of every window it made.
class WindowHost {
public:
    // Runs `body` for the callback `where` under the main loop's guard: a fatal
    // failure escaping it stops the loop and travels on from there.
    virtual void run_in_loop(char const* where, std::function<void()> const& body) noexcept = 0;

    // Whether every plugin lets `webview` go to `url`.
    virtual bool allow_navigation(Webview& webview, std::string_view url) = 0;
    virtual void notify_page_load(Webview& webview, PageLoadNotice const& notice) = 0;
    // `window` is gone: GTK has destroyed it.
    virtual void window_destroyed(AppWindow& window) = 0;

protected:
    ~WindowHost() = default;
};

}
