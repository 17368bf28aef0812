/*
 * Handles one message of the fallback channel. It parses the JSON and checks the shape of every
 * field. The invoke key is checked first and then the top-frame key. The payload is read the same
 * way the command scheme reads it, and the result goes to handle_command_request. Every answer,
 * including a refused payload, comes back as a script that command_answer_script builds to call
 * the page's window["_<id>"] continuation.
 */
#include "message_channel.h"

#include "command_scheme.h"

#include <runtime/error_stream.h>

namespace shoji {

namespace {

using Json = nlohmann::json;

// The line reads "shoji: ignored a malformed message on the <channel> channel".
void report_malformed_message()
{
    runtime::write_diagnostic_line(format_text({ "shoji: ignored a malformed message on the ", " channel\n" }, { message_channel_name }));
}

}

std::string command_answer_script(CommandAnswer const& answer, std::uint32_t success_callback, std::uint32_t error_callback)
{
    // JSON answers go through JSON.parse: as a literal, an object's "__proto__" key would set its prototype.
    std::string value;
    // JSON and byte answers go to the success callback; only a CommandError switches to the error
    // callback.
    std::uint32_t callback = success_callback;
    if (auto const* json = std::get_if<JsonAnswer>(&answer)) {
        // An answer {"a":1} becomes JSON.parse("{\"a\":1}"). The JSON text is quoted as a string,
        // which the page then parses.
        value = "JSON.parse(" + encode_json_text(json->json_text) + ")";
    } else if (auto const* bytes = std::get_if<BytesAnswer>(&answer)) {
        // Bytes {1, 255} become new Uint8Array([1,255]).buffer, so the continuation receives an
        // ArrayBuffer. No bytes give an empty buffer.
        value = "new Uint8Array([";
        for (std::size_t i = 0; i < bytes->bytes.size(); ++i)
            value.append(i ? "," : "").append(std::to_string(bytes->bytes[i]));
        value += "]).buffer";
    } else {
        // The error's value is encoded as JSON text and then quoted, so it reaches the page by the
        // same JSON.parse route as a success.
        value = "JSON.parse(" + encode_json_text(encode_json_value(std::get<CommandError>(answer).value)) + ")";
        callback = error_callback;
    }
    // A callback of 7 reads window["_7"]. The typeof test means a missing continuation causes no
    // error in the page.
    auto name = "\"_" + std::to_string(callback) + "\"";
    return "(function () { var continuation = window[" + name + "]; if (typeof continuation === \"function\") continuation("
        + value + "); })();";
}

void answer_command_message(DispatchContext const& context, std::string_view message, std::string_view top_frame_key,
    std::string caller_origin, WebviewRef webview, ScriptEvaluator evaluate)
{
    // Parsing runs with exceptions off. Text that is not JSON gives a discarded value, which is
    // not an object, so every field lookup returns null and the message is reported as malformed.
    auto parsed = Json::parse(message, nullptr, false);
    // The pointers point into `parsed` and are used only while it lives.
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
    // An id must be an unsigned JSON integer no larger than UINT32_MAX. A negative number, a
    // fraction or 4294967296 is rejected.
    auto valid_callback = [](Json const* id) { return id && id->is_number_unsigned() && id->get<std::uint64_t>() <= UINT32_MAX; };
    if (!command || !command->is_string() || !key || !key->is_string() || !valid_callback(success_callback)
        || !valid_callback(error_callback))
        return report_malformed_message();
    // The casts cannot lose bits, because valid_callback has already bounded both ids.
    auto success_id = static_cast<std::uint32_t>(success_callback->get<std::uint64_t>());
    auto error_id = static_cast<std::uint32_t>(error_callback->get<std::uint64_t>());

    // Carried percent-encoded, as in the scheme's address, and read by the same code.
    auto name = command_name_from_query(command->get_ref<std::string const&>());
    auto const* frame_key = field("topFrameKey");
    // An empty top_frame_key means no message counts as coming from the top frame.
    bool from_top_frame = !top_frame_key.empty() && frame_key && frame_key->is_string()
        && invoke_key_matches(top_frame_key, frame_key->get_ref<std::string const&>());
    // The key is checked before the frame. When it fails, this returns without a report of its
    // own; only a message with a valid key reaches the top-frame drop report.
    auto key_passed = check_invoke_key(context, key->get_ref<std::string const&>(), name);
    if (!key_passed)
        return;
    if (!from_top_frame)
        return report_dropped_call(name, format_text({ "the ", " channel takes calls of the top-level page only" }, { message_channel_name }));

    CommandPayload payload;
    // "bytes" takes precedence: when it is present, "payload" is not read.
    if (auto const* bytes = field("bytes")) {
        Bytes raw;
        bool valid = bytes->is_array();
        // A non-array is walked as an empty array, so `valid` stays false. Each element must be an
        // integer from 0 to 255, so [1, 256] is malformed.
        for (auto const& element : valid ? *bytes : Json::array()) {
            valid = valid && element.is_number_unsigned() && element.get<std::uint64_t>() <= 0xFF;
            if (valid)
                raw.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
        }
        if (!valid)
            return report_malformed_message();
        payload = std::move(raw);
    } else {
        // The arguments come as the JSON text the scheme's body would be (none: an empty body), and the
        // scheme's reader reads them, so both channels refuse the same texts with the same answer.
        auto const* text = field("payload");
        // A missing "payload" is read as an empty body, but a "payload" that is not a string is
        // malformed.
        if (text && !text->is_string())
            return report_malformed_message();
        auto arguments = read_json_arguments(text ? text->get_ref<std::string const&>() : std::string_view());
        if (arguments.is_error()) {
            // A payload the reader refuses is answered through the error callback with the
            // reader's message, just as the scheme would answer it.
            evaluate(command_answer_script(CommandError::from_text(std::string(arguments.error())), success_id, error_id));
            return;
        }
        payload = arguments.release_value();
    }

    Headers headers;
    // A "headers" field that is not an object is ignored, and any non-string value is skipped
    // without reporting the message as malformed.
    if (auto const* sent = field("headers"); sent && sent->is_object())
        for (auto const& [name, value] : sent->items())
            if (value.is_string())
                headers.emplace_back(name, value.get<std::string>());

    // `deliver` keeps the evaluator and both ids, so the answer can be turned into a script
    // whenever it arrives.
    PageCall call {
        .command = name,
        .payload = std::move(payload),
        .headers = std::move(headers),
        .success_callback = success_id,
        .error_callback = error_id,
        .caller = std::move(caller_origin),
        .webview = std::move(webview),
        .deliver = [evaluate = std::move(evaluate), success_id, error_id](
                       CommandAnswer answer) { evaluate(command_answer_script(answer, success_id, error_id)); },
    };
    handle_command_request(context, *key_passed, std::move(call));
}

}
