#pragma once

// The page-to-host command transport: the command scheme "shoji-ipc" and the
// fallback message channel "shojiIpc". The App registers the scheme and calls these.

#include "app_window.h"

#include <webkit2/webkit2.h>

#include <memory>

namespace shoji::gtk {

class App;

// One request on the command scheme: turned into a PageCall for
// handle_command_request (with app.dispatch_context()), answered through the call's
// delivery function. Every request is finished, also a call that gets no answer.
void answer_command_scheme_request(App& app, WebKitURISchemeRequest* request);

// Registers the "shojiIpc" message handler of a new web view on its content manager.
void register_command_message_handler(App& app, WebKitUserContentManager* content, std::shared_ptr<AppWebview> const& webview);

}
