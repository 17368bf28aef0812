#pragma once

// The command scheme without the platform: its requests and responses. The GTK
// backend moves the bytes; everything it decides is here.

#include "dispatcher.h"
#include "scheme_names.h"

#include <shoji/plugin.h>

#include <runtime/result.h>

#include <functional>
#include <string>
#include <string_view>

namespace shoji {

using SchemeResponder = std::function<void(SchemeResponse)>;

// A command-scheme request without its body: all that is known before the body is read.
struct SchemeRequestHead {
    std::string url;
    std::string method;
    Headers headers;
};

// Reads the request's body whole, or tells that it could not.
using SchemeBodyReader = std::function<runtime::Result<Bytes>()>;

// Handles one request on the command scheme: a preflight is answered at once; any
// other request is a call, dropped unless it carries this run's key (the key header).
// A call's command comes from the address's query, a JSON or a raw body by its
// content type, its callbacks from the headers, and the caller from the "Origin"
// header, which the engine sets and page script cannot (a request without one counts
// as remote). Everything the head decides is decided first: `read_body` is called, at
// most once and before this returns, only for a call whose head has passed, so a
// wrong-key request's body is never read. The call goes to handle_command_request,
// whose delivery calls `respond` once, on the answering thread. A call that is
// dropped (wrong key) releases `respond` uncalled.
void handle_command_scheme_request(DispatchContext const& context, SchemeRequestHead head, SchemeBodyReader const& read_body,
    WebviewRef webview, SchemeResponder respond);

// A call's JSON arguments as both channels carry them, the text the page's script
// wrote; a text the reader refuses (a lone surrogate's escape, ill-formed UTF-8, no
// JSON at all) is an error holding the refusal that the page receives.
runtime::Result<nlohmann::json, std::string_view> read_json_arguments(std::string_view text);

// The response that carries `answer` back to the page's request.
SchemeResponse command_scheme_response(CommandAnswer const& answer);

// The name in a command address's query (up to a "#"), percent-decoded; bytes that
// do not form UTF-8 become U+FFFD. An address without a query names "".
std::string command_name_from_url(std::string_view url);

// The name that `query` (what follows the "?") carries, read as command_name_from_url
// reads it; the message channel carries the name in the same form.
std::string command_name_from_query(std::string_view query);

}
