#include <shoji/command.h>

#include <runtime/fatal.h>

namespace shoji {

namespace {

// The escape of one byte, or null when it is copied as it is.
char const* escape_for(unsigned char byte)
{
    static char const* const control[0x20] = {
        "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
        "\\b", "\\t", "\\n", "\\u000b", "\\f", "\\r", "\\u000e", "\\u000f",
        "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
        "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f",
    };
    if (byte < 0x20)
        return control[byte];
    if (byte == '"')
        return "\\\"";
    if (byte == '\\')
        return "\\\\";
    return nullptr;
}

void append_json_text(std::string& out, std::string_view text)
{
    out.push_back('"');
    std::size_t run_start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto const* escape = escape_for(static_cast<unsigned char>(text[i]));
        if (!escape)
            continue;
        out.append(text, run_start, i - run_start);
        out.append(escape);
        run_start = i + 1;
    }
    out.append(text, run_start);
    out.push_back('"');
}

void append_json_value(std::string& out, nlohmann::json const& value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string:
        append_json_text(out, value.get_ref<std::string const&>());
        return;
    case nlohmann::json::value_t::array: {
        out.push_back('[');
        bool first = true;
        for (auto const& element : value) {
            if (!std::exchange(first, false))
                out.push_back(',');
            append_json_value(out, element);
        }
        out.push_back(']');
        return;
    }
    case nlohmann::json::value_t::object: {
        out.push_back('{');
        bool first = true;
        for (auto const& [key, element] : value.items()) {
            if (!std::exchange(first, false))
                out.push_back(',');
            append_json_text(out, key);
            out.push_back(':');
            append_json_value(out, element);
        }
        out.push_back('}');
        return;
    }
    default:
        out.append(value.dump());
        return;
    }
}

}

std::string encode_json_text(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    append_json_text(out, text);
    return out;
}

std::string encode_json_value(nlohmann::json const& value)
{
    std::string out;
    append_json_value(out, value);
    return out;
}

void deliver_answer(AnswerChannel channel, CommandAnswer answer)
{
    auto responder = std::move(channel.responder);
    if (!responder)
        runtime::fail("resolver consumed");
    std::optional<DeliveryFunction> deliver;
    {
        std::lock_guard guard(responder->lock);
        deliver = std::exchange(responder->deliver, std::nullopt);
    }
    if (!deliver)
        runtime::fail("resolver consumed");
    // Outside the lock: a delivery that answers through the same responder again
    // finds it empty instead of waiting for itself.
    (*deliver)(std::move(channel.webview), std::move(channel.command), std::move(answer), channel.success_callback,
        channel.error_callback);
}

void answer_command(AnswerChannel channel, runtime::Result<std::string, CommandError> result)
{
    if (result.is_error())
        return deliver_answer(std::move(channel), result.release_error());
    answer_json(std::move(channel), nlohmann::json(result.release_value()));
}

void answer_json(AnswerChannel channel, runtime::Result<nlohmann::json, CommandError> result)
{
    if (result.is_error())
        return deliver_answer(std::move(channel), result.release_error());
    deliver_answer(std::move(channel), JsonAnswer { encode_json_value(result.value()) });
}

void reject_command(AnswerChannel channel, std::string message)
{
    deliver_answer(std::move(channel), CommandError::from_text(std::move(message)));
}

}
