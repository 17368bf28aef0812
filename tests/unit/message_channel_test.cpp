/*
 * Tests the channel through which a page posts command calls as JSON text, checking it against the
 * scheme channel that carries the same calls as POST requests. Each test builds a fresh Dispatcher
 * fixture and passes text through the local message helper. It then reads three things: the
 * scripts answer_command_message sends back, the commands the fixture recorded in seen.commands,
 * and what ErrorStreamCapture took from the error stream. A malformed message, a wrong invoke key
 * or a call from outside the top frame must give no script, some error text and no recorded
 * command. An accepted call gives one script that invokes the success or error continuation by its
 * window name.
 */
#include "dispatcher_fixture.h"
#include "error_stream_capture.h"
#include "whole_scheme_request.h"

#include "core/ascii_case.h"
#include "core/command_scheme.h"
#include "core/message_channel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dispatcher_fixture;

// The key passed to answer_command_message as the top frame's own; an accepted message must repeat
// it in topFrameKey, and a copy differing only in its last character is among the refused keys
// below.
constexpr std::string_view top_frame_key = "top0123456789abcdefg";

std::vector<std::string> message(Dispatcher& dispatcher, std::string text)
{
    std::vector<std::string> scripts;
    shoji::answer_command_message(dispatcher.context, text, top_frame_key, "shoji://localhost/index.html",
        std::make_shared<FakeWebview>(), [&](std::string script) { scripts.push_back(std::move(script)); });
    return scripts;
}

// The keys of a call of the top-level document, closing the message object.
std::string top_frame_keys()
{
    // Begins with a comma and ends with the closing brace, so the caller's text must stop right
    // after its last field, without a brace of its own.
    return R"(, "invokeKey": ")" + std::string(run_key) + R"(", "topFrameKey": ")" + std::string(top_frame_key) + "\"}";
}

TEST(CommandMessage, AnswersByCallingTheNamedContinuation)
{
    Dispatcher dispatcher;
    // A handled command answers "answered" through continuation _5, while an unknown one sends its
    // not-found text to the error continuation; _4294967295, the largest 32-bit unsigned value, is
    // still a valid name.
    EXPECT_EQ(message(dispatcher, R"({"cmd": "answer", "callback": 5, "error": 6, "payload": "{}")" + top_frame_keys()),
        (std::vector<std::string> { R"((function () { var continuation = window["_5"]; if (typeof continuation === "function") continuation(JSON.parse("\"answered\"")); })();)" }));
    EXPECT_EQ(message(dispatcher, R"({"cmd": "Greet", "callback": 5, "error": 4294967295, "payload": "null")" + top_frame_keys()),
        (std::vector<std::string> { R"((function () { var continuation = window["_4294967295"]; if (typeof continuation === "function") continuation(JSON.parse("\"Command Greet not found\"")); })();)" }));
    // Arguments sent as a byte array instead of a payload string are accepted as well; only the
    // count of scripts is checked here.
    EXPECT_EQ(message(dispatcher, R"({"cmd": "answer", "callback": 5, "error": 6, "bytes": [1, 255])" + top_frame_keys()).size(), 1u);
    // Greet is recorded although no handler was found, so the record is kept whether or not the
    // command exists.
    EXPECT_EQ(dispatcher.seen.commands, (std::vector<std::string> { "app:answer", "app:Greet", "app:answer" }));

    // A byte answer reaches the continuation as the buffer of a Uint8Array built from the byte
    // values, not through JSON.parse.
    EXPECT_EQ(shoji::command_answer_script(shoji::BytesAnswer { { 1, 255 } }, 5, 6),
        R"((function () { var continuation = window["_5"]; if (typeof continuation === "function") continuation(new Uint8Array([1,255]).buffer); })();)");
}

TEST(CommandMessage, IgnoresMalformedMessagesAndWrongKeys)
{
    std::string key(run_key);
    // Each text fails in one way: not JSON, not an object, missing fields, a non-string cmd, a
    // callback below zero or one past the 32-bit unsigned range, a byte above 255, bytes that are
    // not an array, an object payload, a wrong invoke key, with and without a payload, or no
    // invoke key.
    std::vector<std::string> const malformed {
        "", "not json", "[]", R"({"cmd": "answer"})",
        R"({"cmd": 5, "callback": 5, "error": 6)" + top_frame_keys(),
        R"({"cmd": "answer", "callback": -5, "error": 6)" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 4294967296, "error": 6)" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "bytes": [256])" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "bytes": "x")" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "payload": {})" + top_frame_keys(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "payload": "{\"name\": \"\\ud800\"}", "invokeKey": "wrong", "topFrameKey": ")"
            + std::string(top_frame_key) + "\"}",
        R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": "wrong", "topFrameKey": ")" + std::string(top_frame_key) + "\"}",
        R"({"cmd": "answer", "callback": 5, "error": 6, "topFrameKey": ")" + std::string(top_frame_key) + "\"}",
    };
    for (auto const& text : malformed) {
        // A fresh fixture and capture per case keep one case's commands or error text from leaking
        // into the next.
        Dispatcher dispatcher;
        ErrorStreamCapture error_stream;
        EXPECT_TRUE(message(dispatcher, text).empty()) << text;
        // Every refusal must leave some text on the error stream; a silent drop fails the test.
        EXPECT_NE(error_stream.take(), "") << text;
        EXPECT_TRUE(dispatcher.seen.commands.empty()) << text;
    }
}

// What the page's script writes as the scheme's body, it carries as the message's "payload"; both
// channels take the same texts and refuse the others with the same answer, through the error continuation.
TEST(CommandMessage, TakesAndRefusesTheArgumentsTheSchemeTakesAndRefuses)
{
    struct Case {
        std::optional<std::string> arguments; // none: no payload, the scheme's empty body
        std::optional<std::string> refusal;   // none: the call is made
    };
    // The refusal text the scheme puts in its response body and the message channel hands to the
    // error continuation.
    std::string const not_json = "the call's body is not well-formed JSON";
    // Lone high or low surrogate escapes, a high surrogate followed by a letter or by another high
    // surrogate, truncated JSON, an empty body and a missing payload are refused; a proper
    // surrogate pair, an empty object and null are taken.
    std::vector<Case> const cases {
        { R"({"name": "\ud800"})", not_json },
        { R"({"name": "\udc00"})", not_json },
        { R"({"name": "\ud800x"})", not_json },
        { R"({"name": "\udbff\udbff"})", not_json },
        { R"({"name": )", not_json },
        { "", not_json },
        { std::nullopt, not_json },
        { R"({"name": "\ud83d\ude00"})", std::nullopt },
        { "{}", std::nullopt },
        { "null", std::nullopt },
    };
    for (auto const& c : cases) {
        auto shown = c.arguments.value_or("(none)");
        Dispatcher over_scheme;
        std::optional<shoji::SchemeResponse> response;
        // No arguments means an empty body on the scheme side and no payload field on the message
        // side, the pair these cases compare.
        auto body = c.arguments.value_or("");
        handle_whole_scheme_request(over_scheme.context,
            { std::string(shoji::command_url_prefix) + "answer", "POST",
                { { "Content-Type", "application/json" }, { "Shoji-Invoke-Key", std::string(run_key) }, { "Shoji-Callback", "5" },
                    { "Shoji-Error", "6" } },
                shoji::Bytes(body.begin(), body.end()) },
            std::make_shared<FakeWebview>(), [&](shoji::SchemeResponse sent) { response = std::move(sent); });
        ASSERT_TRUE(response) << shown;

        Dispatcher over_messages;
        // The argument text is JSON-encoded as a string, so the channel decodes exactly the
        // characters the scheme receives as its body.
        auto payload = c.arguments ? R"(, "payload": )" + Json(*c.arguments).dump() : "";
        auto scripts = message(over_messages, R"({"cmd": "answer", "callback": 5, "error": 6)" + payload + top_frame_keys());
        ASSERT_EQ(scripts.size(), 1u) << shown;

        // A refusal must read the same on both channels and reach no command on the message side.
        if (c.refusal) {
            EXPECT_EQ(std::string(response->body.begin(), response->body.end()), *c.refusal) << shown;
            EXPECT_EQ(scripts[0], shoji::command_answer_script(shoji::CommandError::from_text(*c.refusal), 5, 6)) << shown;
            EXPECT_TRUE(over_messages.seen.commands.empty()) << shown;
        } else {
            EXPECT_EQ(std::string(response->body.begin(), response->body.end()), R"("answered")") << shown;
            EXPECT_EQ(scripts[0], shoji::command_answer_script(shoji::JsonAnswer { R"("answered")" }, 5, 6)) << shown;
        }
        // Both channels must record the same commands: none on refusal, one call of answer
        // otherwise.
        EXPECT_EQ(over_messages.seen.commands, over_scheme.seen.commands) << shown;
    }
}

// The page's extra headers, as the engine hands them to the scheme with the page
// script's own content type: every "content-type" of the page's, in any spelling,
// joined ahead of the script's into one header.
shoji::Headers as_the_engine_sends(shoji::Headers const& page, std::string_view script_type)
{
    shoji::Headers sent;
    std::string content_type;
    for (auto const& [name, value] : page) {
        // Page content types in any letter case are collected, each followed by a comma and a
        // space, so page values a and b with script type t give "a, b, t".
        if (shoji::equal_ignoring_ascii_case(name, "content-type"))
            content_type += value + ", ";
        else
            sent.emplace_back(name, value);
    }
    // The joined header goes after every other page header; with no page content type it holds the
    // script's type alone.
    sent.emplace_back("Content-Type", content_type + std::string(script_type));
    return sent;
}

// A content type of the page's own, in any spelling, leaves the arguments as the page
// script sent them, on both channels.
TEST(CommandMessage, APagesOwnContentTypeChangesNothingOnEitherChannel)
{
    struct Case {
        shoji::Headers page;
        bool bytes; // the script sends the arguments as bytes, not as JSON
    };
    std::vector<Case> const cases {
        { {}, false },
        { { { "content-type", "application/json" } }, false },
        { { { "CONTENT-TYPE", "text/plain" } }, false },
        { { { "content-type", "application/octet-stream" }, { "X-Note", "a" } }, false },
        { {}, true },
        { { { "content-type", "application/json" } }, true },
    };
    // Answers with the form the arguments arrived in, bytes or JSON text, so the response shows
    // which form the channel chose.
    auto answer_with_payload_kind = [](shoji::CommandRequest request) {
        bool bytes = std::holds_alternative<shoji::Bytes>(request.message.arguments);
        shoji::answer_command(std::move(request.channel), std::string(bytes ? "bytes" : "json"));
        return true;
    };
    for (auto const& c : cases) {
        std::string shown = (c.bytes ? "bytes" : "json") + std::string(" with ") + Json(c.page).dump();
        std::string const expected = c.bytes ? R"("bytes")" : R"("json")";

        Dispatcher over_scheme;
        over_scheme.handler = answer_with_payload_kind;
        // The scheme gets the page's headers merged as the engine would, with
        // application/octet-stream at the end for a bytes call.
        auto headers = as_the_engine_sends(c.page, c.bytes ? "application/octet-stream" : "application/json");
        // The invoke key gets run_key; callback and error both get 5, and the expected answer does
        // not depend on either.
        for (std::string_view name : { "Shoji-Invoke-Key", "Shoji-Callback", "Shoji-Error" })
            headers.emplace_back(name, name == "Shoji-Invoke-Key" ? std::string(run_key) : "5");
        std::optional<shoji::SchemeResponse> response;
        handle_whole_scheme_request(over_scheme.context,
            { std::string(shoji::command_url_prefix) + "answer", "POST", std::move(headers),
                c.bytes ? shoji::Bytes { 1 } : shoji::Bytes { '{', '}' } },
            std::make_shared<FakeWebview>(), [&](shoji::SchemeResponse sent) { response = std::move(sent); });
        ASSERT_TRUE(response) << shown;
        EXPECT_EQ(std::string(response->body.begin(), response->body.end()), expected) << shown;

        Dispatcher over_messages;
        over_messages.handler = answer_with_payload_kind;
        // The message channel takes the page's headers as a JSON object instead; a repeated name
        // would keep only its last value, and no case repeats one.
        Json page_headers = Json::object();
        for (auto const& [name, value] : c.page)
            page_headers[name] = value;
        auto arguments = c.bytes ? R"(, "bytes": [1])" : R"(, "payload": "{}")";
        auto scripts = message(over_messages,
            R"({"cmd": "answer", "callback": 5, "error": 6, "headers": )" + page_headers.dump() + arguments + top_frame_keys());
        // Whatever content type the page named, the answer must report the form the script
        // actually sent.
        EXPECT_EQ(scripts, (std::vector<std::string> { shoji::command_answer_script(shoji::JsonAnswer { expected }, 5, 6) }))
            << shown;
    }
}

// The name comes percent-encoded, as in the scheme's address, and is read by the same code.
TEST(CommandMessage, ReadsTheNameAsTheSchemeReadsItsQuery)
{
    // Plain and percent-encoded names, including malformed or cut-off escapes, byte sequences that
    // are not valid UTF-8, a doubly encoded percent, query and fragment characters and the empty
    // name.
    for (std::string encoded : { "plugin%3Atest%7Cgranted", "Gr%C3%A9et", "%FF%C3", "%ED%A0%80", "a%20b%zz%4", "%252e", "a?b#c", "" }) {
        Dispatcher over_scheme;
        bool answered = false;
        handle_whole_scheme_request(over_scheme.context,
            { std::string(shoji::command_url_prefix) + encoded, "POST",
                { { "Content-Type", "application/json" }, { "Shoji-Invoke-Key", std::string(run_key) }, { "Shoji-Callback", "5" },
                    { "Shoji-Error", "6" }, { "Origin", "shoji://localhost" } },
                shoji::Bytes { '{', '}' } },
            std::make_shared<FakeWebview>(), [&](shoji::SchemeResponse) { answered = true; });
        // The scheme must answer every name, found or not.
        EXPECT_TRUE(answered) << encoded;

        Dispatcher over_messages;
        // Json(encoded).dump() quotes the name so the channel gets exactly the characters of the
        // scheme's address.
        EXPECT_EQ(message(over_messages, R"({"cmd": )" + Json(encoded).dump() + R"(, "callback": 5, "error": 6, "payload": "{}")" + top_frame_keys()).size(), 1u) << encoded;
        EXPECT_EQ(over_messages.seen.commands, over_scheme.seen.commands) << encoded;
        // Exactly one command per name, equal to the scheme's record, so neither channel drops or
        // splits a name the other accepts.
        EXPECT_EQ(over_messages.seen.commands.size(), 1u) << encoded;
    }
    Dispatcher dispatcher;
    message(dispatcher, R"({"cmd": "plugin%3Atest%7Cgranted", "callback": 5, "error": 6, "payload": "{}")" + top_frame_keys());
    // Decoded, plugin%3Atest%7Cgranted is plugin:test|granted, which is recorded as test:granted.
    EXPECT_EQ(dispatcher.seen.commands, (std::vector<std::string> { "test:granted" }));
}

// Every frame can post on the channel; a call without the top frame's key is
// dropped, whether the gate would pass it or not, and told apart from a wrong key.
TEST(CommandMessage, DropsCallsThatDoNotComeFromTheTopLevelDocument)
{
    std::string key(run_key);
    // Absent, empty, numeric, one character off, and the invoke key put in the top-frame field:
    // none counts as the top frame's key.
    std::vector<std::string> const not_top { "", R"(, "topFrameKey": "")", R"(, "topFrameKey": 5)",
        R"(, "topFrameKey": "top0123456789abcdefh")", R"(, "topFrameKey": ")" + key + "\"" };
    // Both a granted and an ungranted plugin command are dropped alike, so the frame check comes
    // regardless of the permission outcome.
    for (std::string command : { "answer", "plugin:test|granted", "plugin:test|ungranted" }) {
        for (auto const& frame_key : not_top) {
            Dispatcher dispatcher;
            auto text = R"({"cmd": ")" + command + R"(", "callback": 5, "error": 6, "invokeKey": ")" + key + "\"" + frame_key + "}";
            ErrorStreamCapture error_stream;
            EXPECT_TRUE(message(dispatcher, text).empty()) << text;
            auto line = error_stream.take();
            // The exact line names the command and the top-level-only rule, which is how it is
            // told apart from the wrong-invoke-key line below.
            EXPECT_EQ(line, "shoji: dropped a call of \"" + command + "\": the shojiIpc channel takes calls of the top-level page only\n");
            EXPECT_TRUE(dispatcher.seen.commands.empty()) << text;
        }
    }

    // The invoke key is checked first.
    {
        Dispatcher dispatcher;
        ErrorStreamCapture error_stream;
        // This message has a wrong invoke key and no topFrameKey at all, yet the invoke-key line
        // is reported, so that check runs first.
        EXPECT_TRUE(message(dispatcher, R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": "wrong"})").empty());
        EXPECT_EQ(error_stream.take(), "shoji: dropped a call of \"answer\": it does not carry this run's invoke key\n");
    }

    // With no key for the top frame at all, nothing passes, not even an empty one.
    Dispatcher dispatcher;
    ErrorStreamCapture error_stream;
    std::vector<std::string> scripts;
    // The channel is given an empty top-frame key and the message carries an empty topFrameKey;
    // the call must still be dropped, so two empty keys never match.
    shoji::answer_command_message(dispatcher.context,
        R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": ")" + key + R"(", "topFrameKey": ""})", "", "shoji://localhost/",
        std::make_shared<FakeWebview>(), [&](std::string script) { scripts.push_back(std::move(script)); });
    EXPECT_NE(error_stream.take(), "");
    EXPECT_TRUE(scripts.empty());
}

}
