#include "greet.h"

namespace tolvan {

namespace {

// The greeting for the call's "name", a text.
runtime::Result<std::string, shoji::CommandError> greeting_for(shoji::ArgumentQuery const& query)
{
    auto name = TRY(shoji::read_text_argument(query));
    return shoji::format_text({ "Hello, ", "! You've been greeted from C++!" }, { name });
}

}

bool dispatch_command(shoji::CommandRequest request)
{
    if (request.message.command != "greet")
        return false; // the request goes unanswered; the shell sends its not-found error

    // The name is borrowed from the message, so the message is released last.
    auto message = std::move(request.message);
    auto channel = std::move(request.channel);
    auto grants = std::move(request.grants);
    shoji::ArgumentQuery query { "greet", "name", message, grants, std::nullopt };
    shoji::answer_command(std::move(channel), greeting_for(query));
    return true;
}

}
