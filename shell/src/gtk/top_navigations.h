#pragma once

// The engine does not say which frame a navigation is for. The top-level document
// says which are its own: a script of the window's, in a script world of its own
// that the page's scripts can neither reach nor change and that no frame runs, hears
// each navigation of the top-level document to a web, data, blob or about address as
// it begins (the Navigation API's "navigate" event, which comes before the engine
// asks the window about it) and announces it to the window. The announcement and
// the navigation's question travel in order on one connection, so the announcement
// is there first. The top-level document's navigations on other schemes (the app's
// own pages, mailto:) are not announced.

#include <webkit2/webkit2.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace shoji::gtk {

class TopNavigations {
public:
    // Enables the Navigation API on `view` (a line on the error stream when the engine
    // has none: then nothing is ever announced) and listens for `view`'s top-level
    // document.
    static std::shared_ptr<TopNavigations> watch(WebKitWebView* view);

    // Whether the top-level document announced a navigation to `address` that has not
    // been taken yet; takes it.
    bool take(std::string_view address);

private:
    static void on_message_cb(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data);
    static void on_load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer data);

    void on_message(JSCValue* message);

    std::deque<std::string> m_announced;
};

}
