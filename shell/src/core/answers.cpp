#include <shoji/command.h>

#include <runtime/fatal.h>

namespace shoji {

std::string encode_json_value(nlohmann::json const& value)
{
    // Compact, non-ASCII text as UTF-8 unescaped, and ill-formed UTF-8 replaced
    // rather than thrown at.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string encode_json_text(std::string_view text)
{
    return encode_json_value(nlohmann::json(text));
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
    (*deliver)(std::move(answer));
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
