#pragma once

// A window's top-level document is always one of the app's own pages, and nothing a
// page does leaves the window but through the link plugin: no other top-level
// document, no new window, no download. Each refusal is one line on the standard
// error stream.

#include "core/app_pages.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

namespace shoji::gtk {

// Whether the plugins' navigation filters let the view go to `url`; asked before the
// window's own rule, for every navigation and every new window.
using PluginNavigationFilter = std::function<bool(std::string_view url)>;

// Keeps `view`'s top-level document on `pages`, on top of `plugins_allow`.
// A navigation of the top-level document to any other address but about: is refused
// as it starts, before its request, wherever the document announces it as its own
// (top_navigations.h), and so is one to an address that no frame can show either
// (mailto:). Any other goes on, frames loading what they load, and the top-level
// document's is refused at its response (after every redirect); one that fails before
// it has one leaves no error page in its place; one that commits without a response
// (about:blank) is undone by loading the last app page again (`start_url` before the
// first). Every navigation that goes on waits for the media starts of the page
// (media_start_hold.h; `top_frame_key` is the key of its messages). A new window is
// never made.
void keep_to_app_pages(WebKitWebView* view, AppPages pages, std::string start_url, PluginNavigationFilter plugins_allow,
    std::string top_frame_key);

// Every download of `context` is cancelled as it starts, before anything is written.
void refuse_downloads(WebKitWebContext* context);

}
