#pragma once

// The page side of a command call, without the platform: the command scheme's
// requests and responses, and the fallback message channel's messages and answer
// scripts. The GTK backend moves the bytes; everything it decides is here.

#include "dispatcher.h"
#include "scheme_names.h"

#include <shoji/plugin.h>

#include <cstdint>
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
using ScriptEvaluator = std::function<void(std::string script)>;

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

// Answers one message of the fallback channel (a JSON object: "cmd", "callback",
// "error", "payload" or "bytes", "headers", "invokeKey", "topFrameKey"): the answer
// becomes a script for `evaluate` that calls the continuation. Every frame of a page
// can post on the channel, so only a message that carries `top_frame_key`, which
// only the top-level document is given, is a call of the page at `page_url`; any
// other is dropped like a call with a wrong key, after the key itself is checked. A
// malformed message is reported on the standard error stream and gets no answer.
void answer_command_message(DispatchContext const& context, std::string_view message, std::string_view top_frame_key,
    std::string page_url, WebviewRef webview, ScriptEvaluator evaluate);

// The script that hands `answer` to the page's continuation: the success callback's
// for a success, the error callback's for a failure.
std::string command_answer_script(CommandAnswer const& answer, std::uint32_t success_callback, std::uint32_t error_callback);

// The name in a command address's query (up to a "#"), percent-decoded; bytes that
// do not form UTF-8 become U+FFFD. An address without a query names "".
std::string command_name_from_url(std::string_view url);

}
