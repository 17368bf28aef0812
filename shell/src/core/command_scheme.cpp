#include "command_scheme.h"

#include "percent_decode.h"

#include <runtime/process.h>

#include <charconv>
#include <optional>
#include <strings.h>

namespace shoji {

namespace {

using Json = nlohmann::json;

std::optional<std::string_view> find_header(Headers const& headers, std::string_view name)
{
    for (auto const& [key, value] : headers)
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0)
            return value;
    return std::nullopt;
}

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

// The media type without parameters, lower-cased.
std::string media_type(std::string_view content_type)
{
    std::string type(content_type.substr(0, content_type.find(';')));
    while (!type.empty() && (type.back() == ' ' || type.back() == '\t'))
        type.pop_back();
    for (auto& c : type)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return type;
}

Headers cross_origin_headers()
{
    return {
        { "access-control-allow-origin", "*" },
        { "access-control-expose-headers", std::string(response_status_header) },
    };
}

// A request the shell refuses before it becomes a call: told as a plain-text error
// to a caller with the right key, dropped like any call for any other.
void refuse_request(DispatchContext const& context, std::string_view command, std::optional<std::string_view> key,
    std::string_view reason, SchemeResponder respond)
{
    if (!invoke_key_matches(context.invoke_key, key.value_or(""))) {
        report_wrong_invoke_key(command);
        return;
    }
    SchemeResponse response { 400, cross_origin_headers(), Bytes(reason.begin(), reason.end()) };
    response.headers.emplace_back("content-type", "text/plain");
    response.headers.emplace_back(response_status_header, "error");
    respond(std::move(response));
}

// Length of the well-formed UTF-8 sequence at `at`, or 0.
std::size_t utf8_sequence_length(std::string_view text, std::size_t at)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    return length;
}

std::string replace_ill_formed_utf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        auto length = utf8_sequence_length(text, at);
        if (length == 0) {
            out.append("\xEF\xBF\xBD");
            ++at;
            continue;
        }
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

}

std::string command_name_from_url(std::string_view url)
{
    auto query_start = url.find('?');
    if (query_start == std::string_view::npos)
        return {};
    auto query = url.substr(query_start + 1);
    query = query.substr(0, query.find('#'));

    return replace_ill_formed_utf8(percent_decode(query));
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
        auto text = encode_json_value(std::get<CommandError>(answer).value);
        response.body.assign(text.begin(), text.end());
        status = "error";
    }
    response.headers.emplace_back("content-type", std::string(content_type));
    response.headers.emplace_back(response_status_header, std::string(status));
    return response;
}

void answer_command_scheme_request(DispatchContext const& context, SchemeRequest request, WebviewRef webview,
    SchemeResponder respond)
{
    // A cross-origin preflight names no command; it only learns what a call may send.
    if (strcasecmp(request.method.c_str(), "OPTIONS") == 0) {
        SchemeResponse response { 200, cross_origin_headers(), {} };
        response.headers.emplace_back("access-control-allow-headers", "*");
        response.headers.emplace_back("access-control-allow-methods", "POST, OPTIONS");
        respond(std::move(response));
        return;
    }

    auto command = command_name_from_url(request.url);
    auto key = find_header(request.headers, invoke_key_header);
    if (strcasecmp(request.method.c_str(), "POST") != 0)
        return refuse_request(context, command, key, "command calls are POST requests", std::move(respond));
    auto success_callback = parse_callback(find_header(request.headers, success_callback_header));
    auto error_callback = parse_callback(find_header(request.headers, error_callback_header));
    if (!success_callback || !error_callback)
        return refuse_request(context, command, key, "the call lacks its Shoji-Callback or Shoji-Error header", std::move(respond));

    CommandPayload payload;
    if (media_type(find_header(request.headers, "Content-Type").value_or("")) == "application/json") {
        auto parsed = Json::parse(request.body.begin(), request.body.end(), nullptr, false);
        if (parsed.is_discarded())
            return refuse_request(context, command, key, "the call's body is not well-formed JSON", std::move(respond));
        payload = std::move(parsed);
    } else {
        payload = std::move(request.body);
    }

    // The engine names the calling frame's origin ("null" for an opaque one); the
    // window's address would lend a frame the grants of the page around it.
    std::string caller(find_header(request.headers, "Origin").value_or(""));
    PageCall call {
        .command = std::move(command),
        .payload = std::move(payload),
        .headers = std::move(request.headers),
        .success_callback = *success_callback,
        .error_callback = *error_callback,
        .caller = std::move(caller),
        .presented_key = std::string(key.value_or("")),
        .webview = std::move(webview),
        .deliver = [respond = std::move(respond)](WebviewRef, std::string, CommandAnswer answer, std::uint32_t, std::uint32_t) {
            respond(command_scheme_response(answer));
        },
    };
    handle_command_request(context, std::move(call));
}

std::string command_answer_script(CommandAnswer const& answer, std::uint32_t success_callback, std::uint32_t error_callback)
{
    // JSON answers go through JSON.parse: as a literal, an object's "__proto__" key would set its prototype.
    std::string value;
    std::uint32_t callback = success_callback;
    if (auto const* json = std::get_if<JsonAnswer>(&answer)) {
        value = "JSON.parse(" + encode_json_text(json->json_text) + ")";
    } else if (auto const* bytes = std::get_if<BytesAnswer>(&answer)) {
        value = "new Uint8Array([";
        for (std::size_t i = 0; i < bytes->bytes.size(); ++i)
            value.append(i ? "," : "").append(std::to_string(bytes->bytes[i]));
        value += "]).buffer";
    } else {
        value = "JSON.parse(" + encode_json_text(encode_json_value(std::get<CommandError>(answer).value)) + ")";
        callback = error_callback;
    }
    auto name = "\"_" + std::to_string(callback) + "\"";
    return "(function () { var continuation = window[" + name + "]; if (typeof continuation === \"function\") continuation("
        + value + "); })();";
}

void answer_command_message(DispatchContext const& context, std::string_view message, std::string_view top_frame_key,
    std::string page_url, WebviewRef webview, ScriptEvaluator evaluate)
{
    auto parsed = Json::parse(message, nullptr, false);
    auto field = [&](char const* name) -> Json* {
        if (!parsed.is_object())
            return nullptr;
        auto found = parsed.find(name);
        return found == parsed.end() ? nullptr : &*found;
    };
    auto const* command = field("cmd");
    auto const* success_callback = field("callback");
    auto const* error_callback = field("error");
    auto const* key = field("invokeKey");
    auto valid_callback = [](Json const* id) { return id && id->is_number_unsigned() && id->get<std::uint64_t>() <= UINT32_MAX; };
    if (!command || !command->is_string() || !key || !key->is_string() || !valid_callback(success_callback)
        || !valid_callback(error_callback)) {
        runtime::write_error_stream("shoji: ignored a malformed message on the shojiIpc channel\n");
        return;
    }

    auto const& name = command->get_ref<std::string const&>();
    auto const* frame_key = field("topFrameKey");
    bool from_top_frame = !top_frame_key.empty() && frame_key && frame_key->is_string()
        && invoke_key_matches(top_frame_key, frame_key->get_ref<std::string const&>());
    if (!invoke_key_matches(context.invoke_key, key->get_ref<std::string const&>()))
        return report_wrong_invoke_key(name);
    if (!from_top_frame)
        return report_dropped_call(name, "the shojiIpc channel takes calls of the top-level page only");

    CommandPayload payload = Json(nullptr);
    if (auto const* bytes = field("bytes")) {
        Bytes raw;
        bool valid = bytes->is_array();
        for (auto const& element : valid ? *bytes : Json::array()) {
            valid = valid && element.is_number_unsigned() && element.get<std::uint64_t>() <= 0xFF;
            if (valid)
                raw.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
        }
        if (!valid) {
            runtime::write_error_stream("shoji: ignored a malformed message on the shojiIpc channel\n");
            return;
        }
        payload = std::move(raw);
    } else if (auto* json = field("payload")) {
        payload = std::move(*json);
    }

    Headers headers;
    if (auto const* sent = field("headers"); sent && sent->is_object())
        for (auto const& [name, value] : sent->items())
            if (value.is_string())
                headers.emplace_back(name, value.get<std::string>());

    PageCall call {
        .command = name,
        .payload = std::move(payload),
        .headers = std::move(headers),
        .success_callback = static_cast<std::uint32_t>(success_callback->get<std::uint64_t>()),
        .error_callback = static_cast<std::uint32_t>(error_callback->get<std::uint64_t>()),
        .caller = std::move(page_url),
        .presented_key = key->get<std::string>(),
        .webview = std::move(webview),
        .deliver = [evaluate = std::move(evaluate)](WebviewRef, std::string, CommandAnswer answer, std::uint32_t success,
                       std::uint32_t error) { evaluate(command_answer_script(answer, success, error)); },
    };
    handle_command_request(context, std::move(call));
}

}
