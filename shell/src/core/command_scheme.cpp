/*
 * Turns a command-scheme request into a PageCall and a command's answer into a response. A request
 * runs through handle_command_scheme_request in a fixed order: a preflight is answered, then the
 * invoke key is checked, then the method, the two callback headers and the body, so each refusal
 * comes before the work it would waste. Refusals travel back as 400 plain-text responses, and
 * answers, errors included, as 200 responses whose status header tells ok from error.
 */
#include "command_scheme.h"

#include "ascii_case.h"
#include "header_lookup.h"
#include "percent_decode.h"
#include "utf8_repair.h"

#include <charconv>
#include <optional>

namespace shoji {

namespace {

using Json = nlohmann::json;

// Accepts only a whole unsigned decimal that fits 32 bits: "42" gives 42, while "", "-1", "42x" or
// "4294967296" give nothing.
std::optional<std::uint32_t> parse_callback(std::optional<std::string_view> text)
{
    if (!text || text->empty())
        return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

// Every response carries these so that a page of any origin can read it and its status header.
Headers cross_origin_headers()
{
    return {
        { "access-control-allow-origin", "*" },
        { "access-control-expose-headers", std::string(response_status_header) },
    };
}

// A request of a caller with the key that the shell refuses before it becomes a
// call, told as a plain-text error.
void refuse_request(std::string_view reason, SchemeResponder const& respond)
{
    SchemeResponse response { 400, cross_origin_headers(), Bytes(reason.begin(), reason.end()) };
    response.headers.emplace_back("content-type", "text/plain");
    response.headers.emplace_back(response_status_header, "error");
    respond(std::move(response));
}

}

std::string command_name_from_url(std::string_view url)
{
    auto query_start = url.find('?');
    if (query_start == std::string_view::npos)
        return {};
    // Everything after the first "?" is the query; an address without one yields an empty name.
    return command_name_from_query(url.substr(query_start + 1));
}

std::string command_name_from_query(std::string_view query)
{
    return replace_ill_formed_utf8(percent_decode(query.substr(0, query.find('#'))));
}

SchemeResponse command_scheme_response(CommandAnswer const& answer)
{
    SchemeResponse response { 200, cross_origin_headers(), {} };
    std::string_view status = "ok";
    std::string_view content_type = "application/json";
    if (auto const* json = std::get_if<JsonAnswer>(&answer)) {
        response.body.assign(json->json_text.begin(), json->json_text.end());
    } else if (auto const* bytes = std::get_if<BytesAnswer>(&answer)) {
        response.body = bytes->bytes;
        content_type = "application/octet-stream";
    } else {
        // A command's error still goes out as HTTP 200; the page tells it apart only by the status
        // header set to "error".
        auto text = encode_json_value(std::get<CommandError>(answer).value);
        response.body.assign(text.begin(), text.end());
        status = "error";
    }
    response.headers.emplace_back("content-type", std::string(content_type));
    response.headers.emplace_back(response_status_header, std::string(status));
    return response;
}

runtime::Result<Json, std::string_view> read_json_arguments(std::string_view text)
{
    // Parses without exceptions: malformed text yields a discarded value instead, which is checked
    // below.
    auto parsed = Json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded())
        return std::string_view("the call's body is not well-formed JSON");
    return parsed;
}

void handle_command_scheme_request(DispatchContext const& context, SchemeRequestHead head, SchemeBodyReader const& read_body,
    WebviewRef webview, SchemeResponder respond)
{
    // A cross-origin preflight names no command; it only learns what a call may send.
    if (equal_ignoring_ascii_case(head.method, "OPTIONS")) {
        SchemeResponse response { 200, cross_origin_headers(), {} };
        response.headers.emplace_back("access-control-allow-headers", "*");
        response.headers.emplace_back("access-control-allow-methods", "POST, OPTIONS");
        respond(std::move(response));
        return;
    }

    // The name is read before the key check so that a dropped call's report line can name it.
    auto command = command_name_from_url(head.url);
    // The key first: a call without it is dropped whatever else is wrong with it, and
    // its body, of any size, is never read.
    auto key_passed = check_invoke_key(context, find_header(head.headers, invoke_key_header).value_or(""), command);
    // A failed key drops the request without calling respond; check_invoke_key has already written
    // the report line.
    if (!key_passed)
        return;
    if (!equal_ignoring_ascii_case(head.method, "POST"))
        return refuse_request("command calls are POST requests", respond);
    // Both callback ids are required: a missing or malformed header on either one refuses the call
    // before its body is read.
    auto success_callback = parse_callback(find_header(head.headers, success_callback_header));
    auto error_callback = parse_callback(find_header(head.headers, error_callback_header));
    if (!success_callback || !error_callback)
        return refuse_request(
            format_text({ "the call lacks its ", " or ", " header" }, { success_callback_header, error_callback_header }), respond);

    auto body = read_body();
    if (body.is_error())
        return refuse_request("the call's body could not be read", respond);
    CommandPayload payload;
    // Only a JSON media type is parsed; any other body travels to the command as raw bytes.
    if (content_media_type(head.headers) == "application/json") {
        auto const& bytes = body.value();
        auto arguments = read_json_arguments({ reinterpret_cast<char const*>(bytes.data()), bytes.size() });
        if (arguments.is_error())
            return refuse_request(arguments.error(), respond);
        payload = arguments.release_value();
    } else {
        payload = body.release_value();
    }

    // The engine names the calling frame's origin ("null" for an opaque one); the
    // window's address would lend a frame the grants of the page around it.
    std::string caller(find_header(head.headers, "Origin").value_or(""));
    // The responder moves into the delivery function, which turns the answer into a response once
    // the command answers.
    PageCall call {
        .command = std::move(command),
        .payload = std::move(payload),
        .headers = std::move(head.headers),
        .success_callback = *success_callback,
        .error_callback = *error_callback,
        .caller = std::move(caller),
        .webview = std::move(webview),
        .deliver = [respond = std::move(respond)](CommandAnswer answer) { respond(command_scheme_response(answer)); },
    };
    handle_command_request(context, *key_passed, std::move(call));
}

}
