#pragma once

#include <shoji/plugin.h>
#include <shoji/webview.h>

#include <string_view>

namespace shoji::gtk {

class AppWindow;

// What a window and its web view report to the application that made them: the
// window code knows the application only through this. The host outlives the
// callbacks of every window it made.
class WindowHost {
public:
    // Whether every plugin lets `webview` go to `url`.
    virtual bool allow_navigation(Webview& webview, std::string_view url) = 0;
    virtual void notify_page_load(Webview& webview, PageLoadNotice const& notice) = 0;
    // `window` is gone: GTK has destroyed it.
    virtual void window_destroyed(AppWindow& window) = 0;

protected:
    ~WindowHost() = default;
};

}
