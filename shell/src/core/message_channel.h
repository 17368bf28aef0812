#pragma once

// The fallback message channel without the platform: its messages and the scripts
// that carry the answers back. The GTK backend moves the texts; everything it
// decides is here.

#include "dispatcher.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace shoji {

using ScriptEvaluator = std::function<void(std::string script)>;

// Answers one message of the fallback channel (a JSON object: "cmd", "callback",
// "error", "payload" or "bytes", "headers", "invokeKey", "topFrameKey"): the answer
// becomes a script for `evaluate` that calls the continuation. The page's own texts
// come as the command scheme carries them, so that no value of the page can make the
// message unreadable: "cmd" percent-encoded like the address's query, "payload" the
// JSON text of the scheme's body, refused like that body, "headers" only those that
// the engine would send (the page script checks them). Every frame of a page can
// post on the channel, so only a message that carries `top_frame_key`, which only the
// top-level document is given, is a call of `caller_origin`, the origin of the pages
// the key was handed to; any other is dropped like a call with a wrong key, after the
// key itself is checked. A malformed message is reported on the standard error stream
// and gets no answer.
void answer_command_message(DispatchContext const& context, std::string_view message, std::string_view top_frame_key,
    std::string caller_origin, WebviewRef webview, ScriptEvaluator evaluate);

// The script that hands `answer` to the page's continuation: the success callback's
// for a success, the error callback's for a failure.
std::string command_answer_script(CommandAnswer const& answer, std::uint32_t success_callback, std::uint32_t error_callback);

}
