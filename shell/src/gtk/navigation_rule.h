#pragma once

// A window's top-level document is always one of the app's own pages, and nothing a
// page does leaves the window but through the link plugin: no other top-level
// document, no new window, no download. Each refusal is one line on the standard
// error stream.

#include "core/app_pages.h"

#include <webkit2/webkit2.h>

#include <string>

namespace shoji::gtk {

// Keeps `view`'s top-level document on `pages`. A navigation elsewhere is refused at
// its response; one that fails before it has none leaves no error page in its place;
// one that commits without a response (about:blank) is undone by loading the last app
// page again (`start_url` before the first). Frames load what they load. A new
// window is never made.
void keep_to_app_pages(WebKitWebView* view, AppPages pages, std::string start_url);

// Every download of `context` is cancelled as it starts, before anything is written.
void refuse_downloads(WebKitWebContext* context);

}
