#pragma once

// The records by which one page call of a command reaches a handler and is
// answered exactly once.

#include <shoji/permissions.h>
#include <shoji/state_store.h>
#include <shoji/webview.h>

#include <runtime/result.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace shoji {

using Headers = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::vector<std::uint8_t>;

// A call's payload: a JSON value, or raw bytes as they came.
using CommandPayload = std::variant<nlohmann::json, Bytes>;

// What the page sent.
struct CommandMessage {
    WebviewRef webview;
    Headers headers;
    std::string command; // for a plugin command only the part after "|"
    CommandPayload arguments;
    std::shared_ptr<StateStore> state;
};

// The failure carried back to the page: a JSON value (here always a string).
struct CommandError {
    nlohmann::json value;

    static CommandError from_text(std::string text) { return CommandError { nlohmann::json(std::move(text)) }; }
    bool operator==(CommandError const&) const = default;
};

struct JsonAnswer {
    std::string json_text; // already encoded
    bool operator==(JsonAnswer const&) const = default;
};
struct BytesAnswer {
    Bytes bytes;
    bool operator==(BytesAnswer const&) const = default;
};

// The answer to one call: success as JSON text or raw bytes, or a failure.
using CommandAnswer = std::variant<JsonAnswer, BytesAnswer, CommandError>;

// Hands one answer to the calling page. Each transport makes its own and captures
// what it needs to reach the page: the answer is all the dispatcher adds.
using DeliveryFunction = std::function<void(CommandAnswer)>;

// One-shot slot shared by every copy of a channel; the first answer takes the
// delivery function out.
struct Responder {
    std::mutex lock;
    std::optional<DeliveryFunction> deliver;
};

// How one answer returns to the calling page. Copies share the responder; releasing
// a channel sends nothing.
struct AnswerChannel {
    WebviewRef webview;
    std::string command; // exactly as the page sent it, "plugin:" form included
    std::shared_ptr<Responder> responder;
    std::uint32_t success_callback { 0 };
    std::uint32_t error_callback { 0 };
};

// One page call as a command handler receives it; the handler owns it.
struct CommandRequest {
    CommandMessage message;
    AnswerChannel channel;
    std::optional<std::vector<CommandGrant>> grants;
};

// Returns true when it answered the request, false when it declined it unanswered.
using CommandHandler = std::function<bool(CommandRequest)>;

// What read_text_argument is asked; borrows everything.
struct ArgumentQuery {
    std::string_view command;
    std::string_view key;
    CommandMessage const& message;
    std::optional<std::vector<CommandGrant>> const& grants;
    std::optional<std::string_view> plugin;
};

// The argument's text, borrowed from the message, or the wrapped argument error.
runtime::Result<std::string_view, CommandError> read_text_argument(ArgumentQuery const& query);

// As read_text_argument, but a missing key, a null value or arguments that are no
// object give no text instead of an error.
runtime::Result<std::optional<std::string_view>, CommandError> read_optional_text_argument(ArgumentQuery const& query);

// The wrapped argument error for a reason of the command's own:
// "invalid args `{key}` for command `{command}`: {reason}".
CommandError argument_error(ArgumentQuery const& query, std::string_view reason);

// `pieces` in order with one argument between each two (pieces.size() == arguments.size() + 1).
std::string format_text(std::initializer_list<std::string_view> pieces, std::initializer_list<std::string_view> arguments);

// A text as a JSON string: only '"', '\\' and U+0000..U+001F are escaped; each
// maximal part that is not well-formed UTF-8 becomes one U+FFFD.
std::string encode_json_text(std::string_view text);
// Any JSON value as compact JSON text, its strings written as encode_json_text writes them.
std::string encode_json_value(nlohmann::json const& value);

// Answers a success text (encoded as a JSON string) or passes a CommandError on.
void answer_command(AnswerChannel channel, runtime::Result<std::string, CommandError> result);
// Answers a success value of any JSON kind or passes a CommandError on.
void answer_json(AnswerChannel channel, runtime::Result<nlohmann::json, CommandError> result);
// Answers the failure: the JSON string holding `message`.
void reject_command(AnswerChannel channel, std::string message);
// Delivers `answer` through the channel's responder; a second delivery is the fatal
// failure "resolver consumed". The lock guards only the taking of the delivery
// function, which runs after it is released.
void deliver_answer(AnswerChannel channel, CommandAnswer answer);

}
