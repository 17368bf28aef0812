#include "command_transport.h"

#include "callback_data.h"
#include "loop_guard.h"
#include "main_thread.h"
#include "scheme_request.h"

#include "core/command_scheme.h"
#include "core/message_channel.h"
#include "core/page_script_list.h"

namespace shoji::gtk {

namespace {

struct MessageSignals {
    DispatchContext const& dispatch; // the App's, which outlives its web views' signals
    std::string top_frame_key;
    std::weak_ptr<AppWebview> webview;
};

void on_command_message_received_cb(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    guard_loop_callback("on_command_message_received", [&] {
        auto& signals = CallbackData<MessageSignals>::of(data);
        auto webview = signals.webview.lock();
        if (!webview || !webview->view())
            return;
        g_autofree char* message = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
        std::weak_ptr<AppWebview> target = webview;
        answer_command_message(signals.dispatch, message ? message : "", signals.top_frame_key,
            // The view's address is no witness: it can be another document's while the
            // one that posted is still running.
            std::string(top_frame_key_origin), webview,
            [target](std::string script) {
                run_on_main_thread([target, script = std::move(script)] {
                    // A page that is gone takes no answer.
                    if (auto webview = target.lock(); webview && webview->view())
                        webkit_web_view_evaluate_javascript(webview->view(), script.c_str(), gssize(script.size()), nullptr,
                            nullptr, nullptr, nullptr, nullptr);
                });
            });
    });
}

}

void serve_command_scheme_request(DispatchContext const& context, WebviewRef webview, WebKitURISchemeRequest* request)
{
    // Finished with an error when the call is dropped or its answer never comes.
    auto pending = std::make_shared<PendingSchemeRequest>(request, "the command call got no answer", G_IO_ERROR_CANCELLED);
    // The core reads the body only when the head has passed, and before it returns.
    handle_command_scheme_request(context, read_scheme_request_head(request),
        [request] { return read_scheme_request_body(request); }, std::move(webview),
        [pending](SchemeResponse response) { pending->finish(std::move(response)); });
}

void register_command_message_handler(WebKitUserContentManager* content, std::shared_ptr<AppWebview> const& webview,
    DispatchContext const& context, std::string top_frame_key)
{
    std::string signal = "script-message-received::" + std::string(message_channel_name);
    connect_signal(content, signal.c_str(), G_CALLBACK(on_command_message_received_cb),
        std::make_unique<MessageSignals>(context, std::move(top_frame_key), webview));
    webkit_user_content_manager_register_script_message_handler(content, std::string(message_channel_name).c_str());
}

}
