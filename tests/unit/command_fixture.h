#pragma once

// Small pieces for tests of command calls: answer channels whose deliveries are
// recorded, and requests from the test tools' web view with labels.

#include "fake_webview.h"

#include <shoji/command.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace command_fixture {

// What reached the page: every delivery, in order.
struct Deliveries {
    struct Delivery {
        shoji::CommandAnswer answer;
    };
    std::mutex lock;
    std::condition_variable delivered;
    std::vector<Delivery> list;

    shoji::DeliveryFunction function()
    {
        return [this](shoji::CommandAnswer answer) {
            std::lock_guard guard(lock);
            list.push_back({ std::move(answer) });
            delivered.notify_all();
        };
    }

    // Waits for the first delivery made from another thread; takes it out of the list.
    std::optional<shoji::CommandAnswer> take_first(std::chrono::seconds limit = std::chrono::seconds(5))
    {
        std::unique_lock guard(lock);
        if (!delivered.wait_for(guard, limit, [&] { return !list.empty(); }))
            return std::nullopt;
        auto answer = std::move(list.front().answer);
        list.erase(list.begin());
        return answer;
    }
};

inline shoji::AnswerChannel channel_to(Deliveries& deliveries, std::string command = "greet")
{
    auto responder = std::make_shared<shoji::Responder>();
    responder->deliver = deliveries.function();
    return { std::make_shared<FakeWebview>(), std::move(command), std::move(responder), 1, 2 };
}

inline shoji::CommandRequest request_to(Deliveries& deliveries, std::string command, shoji::CommandPayload arguments)
{
    shoji::CommandRequest request;
    request.message.webview = std::make_shared<FakeWebview>();
    request.message.command = command;
    request.message.arguments = std::move(arguments);
    request.channel = channel_to(deliveries, std::move(command));
    return request;
}

// The answer as the page reads it: "ok:" or "error:" and the JSON text (bytes as "bytes:" and their count).
inline std::string page_view(shoji::CommandAnswer const& answer)
{
    if (auto const* json = std::get_if<shoji::JsonAnswer>(&answer))
        return "ok:" + json->json_text;
    if (auto const* bytes = std::get_if<shoji::BytesAnswer>(&answer))
        return "bytes:" + std::to_string(bytes->bytes.size());
    return "error:" + shoji::encode_json_value(std::get<shoji::CommandError>(answer).value);
}

inline std::string error_view(std::string const& text)
{
    return "error:" + shoji::encode_json_text(text);
}

}
