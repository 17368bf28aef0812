#include "greet.h"

namespace tolvan {

bool dispatch_command(shoji::CommandRequest request)
{
    if (request.message.command != "greet")
        return false; // the request goes unanswered; the shell sends its not-found error

    // The name is borrowed from the message, so the message is released last.
    auto message = std::move(request.message);
    auto channel = std::move(request.channel);
    auto grants = std::move(request.grants);
    shoji::ArgumentQuery query { "greet", "name", message, grants, std::nullopt };
    auto name = shoji::read_text_argument(query);
    if (name.is_error()) {
        shoji::deliver_answer(std::move(channel), name.release_error());
        return true;
    }
    auto greeting = shoji::format_text({ "Hello, ", "! You've been greeted from C++!" }, { name.value() });
    shoji::answer_command(std::move(channel), std::move(greeting));
    return true;
}

}
