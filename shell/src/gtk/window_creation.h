#pragma once

#include "app_window.h"
#include "window_host.h"

#include "core/app_pages.h"
#include "core/dispatcher.h"
#include "core/page_script_list.h"

#include <shoji/icon.h>
#include <shoji/window_settings.h>

#include <runtime/result.h>

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shoji::gtk {

struct WindowInputs {
    WindowSettings const& settings;
    IconImage const* icon; // the default window icon, if any
    WebKitWebContext* web_context;
    std::vector<PageScript> const& page_scripts; // at document start, in this order
    std::string start_url;
    AppPages const& app_pages; // the only top-level documents the window shows
    DispatchContext const& dispatch; // the App's, where the web view's message channel sends its calls
    std::string_view top_frame_key;
};

// Makes the window of `inputs.settings` with its web view and loads the start page.
// The window reports to `host`.
std::shared_ptr<AppWindow> create_app_window(WindowHost& host, WindowInputs const& inputs);

}
