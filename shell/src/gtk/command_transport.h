#pragma once

// The page-to-host command transport: the command scheme "shoji-ipc" and the
// fallback message channel. The App registers the scheme and calls these.

#include "app_window.h"

#include "core/dispatcher.h"

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace shoji::gtk {

// Serves one request on the command scheme from `webview` (null when it is none of
// the application's): its head and body go to handle_command_scheme_request, and the
// request is finished with the response, or with an error when none comes, so that
// every request is finished.
void serve_command_scheme_request(DispatchContext const& context, WebviewRef webview, WebKitURISchemeRequest* request);

// Registers the fallback channel's message handler of a new web view on its content
// manager: its calls go to `context`, which the handler refers to and which must
// outlive it, and only a call that carries `top_frame_key` is one of the top-level
// document, which is then a page of `top_frame_key_origin`.
void register_command_message_handler(WebKitUserContentManager* content, std::shared_ptr<AppWebview> const& webview,
    DispatchContext const& context, std::string top_frame_key);

}
