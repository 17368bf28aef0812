#include "dispatcher_fixture.h"
#include "error_stream_capture.h"

#include "core/message_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dispatcher_fixture;

constexpr std::string_view top_frame_key = "top0123456789abcdefg";

std::vector<std::string> message(Dispatcher& dispatcher, std::string text)
{
    std::vector<std::string> scripts;
    shoji::answer_command_message(dispatcher.context(), text, top_frame_key, "shoji://localhost/index.html",
        std::make_shared<FakeWebview>(), [&](std::string script) { scripts.push_back(std::move(script)); });
    return scripts;
}

// The keys of a call of the top-level document, closing the message object.
std::string top_frame_keys()
{
    return R"(, "invokeKey": ")" + std::string(run_key) + R"(", "topFrameKey": ")" + std::string(top_frame_key) + "\"}";
}

TEST(CommandMessage, AnswersByCallingTheNamedContinuation)
{
    Dispatcher dispatcher;
    EXPECT_EQ(message(dispatcher, R"({"cmd": "answer", "callback": 5, "error": 6, "payload": {})" + top_frame_keys()),
        (std::vector<std::string> { R"((function () { var continuation = window["_5"]; if (typeof continuation === "function") continuation(JSON.parse("\"answered\"")); })();)" }));
    EXPECT_EQ(message(dispatcher, R"({"cmd": "Greet", "callback": 5, "error": 4294967295)" + top_frame_keys()),
        (std::vector<std::string> { R"((function () { var continuation = window["_4294967295"]; if (typeof continuation === "function") continuation(JSON.parse("\"Command Greet not found\"")); })();)" }));
    EXPECT_EQ(message(dispatcher, R"({"cmd": "answer", "callback": 5, "error": 6, "bytes": [1, 255])" + top_frame_keys()).size(), 1u);
    EXPECT_EQ(dispatcher.seen.commands, (std::vector<std::string> { "app:answer", "app:Greet", "app:answer" }));

    EXPECT_EQ(shoji::command_answer_script(shoji::BytesAnswer { { 1, 255 } }, 5, 6),
        R"((function () { var continuation = window["_5"]; if (typeof continuation === "function") continuation(new Uint8Array([1,255]).buffer); })();)");
}

TEST(CommandMessage, IgnoresMalformedMessagesAndWrongKeys)
{
    std::string key(run_key);
    std::vector<std::string> const malformed {
        "", "not json", "[]", R"({"cmd": "answer"})",
        R"({"cmd": 5, "callback": 5, "error": 6)" + top_frame_keys(),
        R"({"cmd": "answer", "callback": -5, "error": 6)" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 4294967296, "error": 6)" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "bytes": [256])" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "bytes": "x")" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": "wrong", "topFrameKey": ")" + std::string(top_frame_key) + "\"}",
        R"({"cmd": "answer", "callback": 5, "error": 6, "topFrameKey": ")" + std::string(top_frame_key) + "\"}",
    };
    for (auto const& text : malformed) {
        Dispatcher dispatcher;
        ErrorStreamCapture error_stream;
        EXPECT_TRUE(message(dispatcher, text).empty()) << text;
        EXPECT_NE(error_stream.take(), "") << text;
        EXPECT_TRUE(dispatcher.seen.commands.empty()) << text;
    }
}

// Every frame can post on the channel; a call without the top frame's key is
// dropped, whether the gate would pass it or not, and told apart from a wrong key.
TEST(CommandMessage, DropsCallsThatDoNotComeFromTheTopLevelDocument)
{
    std::string key(run_key);
    std::vector<std::string> const not_top { "", R"(, "topFrameKey": "")", R"(, "topFrameKey": 5)",
        R"(, "topFrameKey": "top0123456789abcdefh")", R"(, "topFrameKey": ")" + key + "\"" };
    for (std::string command : { "answer", "plugin:test|granted", "plugin:test|ungranted" }) {
        for (auto const& frame_key : not_top) {
            Dispatcher dispatcher;
            auto text = R"({"cmd": ")" + command + R"(", "callback": 5, "error": 6, "invokeKey": ")" + key + "\"" + frame_key + "}";
            ErrorStreamCapture error_stream;
            EXPECT_TRUE(message(dispatcher, text).empty()) << text;
            auto line = error_stream.take();
            EXPECT_EQ(line, "shoji: dropped a call of \"" + command + "\": the shojiIpc channel takes calls of the top-level page only\n");
            EXPECT_TRUE(dispatcher.seen.commands.empty()) << text;
        }
    }

    // The invoke key is checked first.
    {
        Dispatcher dispatcher;
        ErrorStreamCapture error_stream;
        EXPECT_TRUE(message(dispatcher, R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": "wrong"})").empty());
        EXPECT_EQ(error_stream.take(), "shoji: dropped a call of \"answer\": it does not carry this run's invoke key\n");
    }

    // With no key for the top frame at all, nothing passes, not even an empty one.
    Dispatcher dispatcher;
    ErrorStreamCapture error_stream;
    std::vector<std::string> scripts;
    shoji::answer_command_message(dispatcher.context(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": ")" + key + R"(", "topFrameKey": ""})", "", "shoji://localhost/",
        std::make_shared<FakeWebview>(), [&](std::string script) { scripts.push_back(std::move(script)); });
    EXPECT_NE(error_stream.take(), "");
    EXPECT_TRUE(scripts.empty());
}

}
