#pragma once

// The command scheme without the platform: its requests and responses. The GTK
// backend moves the bytes; everything it decides is here.

#include "dispatcher.h"
#include "scheme_names.h"

#include <shoji/plugin.h>

#include <functional>
#include <string>
#include <string_view>

namespace shoji {

inline constexpr std::string_view message_channel_name = "shojiIpc";

inline constexpr std::string_view invoke_key_header = "Shoji-Invoke-Key";
inline constexpr std::string_view success_callback_header = "Shoji-Callback";
inline constexpr std::string_view error_callback_header = "Shoji-Error";
inline constexpr std::string_view response_status_header = "Shoji-Response";

using SchemeResponder = std::function<void(SchemeResponse)>;

// Answers one request on the command scheme: the command from the address's query, a
// JSON or a raw body by its content type, key and callbacks from the headers, and the
// caller from the "Origin" header, which the engine sets and page script cannot (a
// request without one counts as remote). The call goes to handle_command_request,
// whose delivery calls `respond` once, on the answering thread. A call that is
// dropped (wrong key) releases `respond` uncalled.
void answer_command_scheme_request(DispatchContext const& context, SchemeRequest request, WebviewRef webview,
    SchemeResponder respond);

// The response that carries `answer` back to the page's request.
SchemeResponse command_scheme_response(CommandAnswer const& answer);

// The name in a command address's query (up to a "#"), percent-decoded; bytes that
// do not form UTF-8 become U+FFFD. An address without a query names "".
std::string command_name_from_url(std::string_view url);

}
