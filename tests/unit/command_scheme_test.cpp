/*
 * Drives the command scheme end to end through the dispatcher fixture. post builds a POST to the
 * command URL with the run key, callback and error ids, an origin and a JSON content type. send
 * hands it to handle_whole_scheme_request, while send_head uses handle_command_scheme_request, so
 * the body arrives only through a counted reader. Both record the response in a SchemeOutcome,
 * whose answered flag stays false when a call is dropped. The cases cover statuses and headers,
 * name and body reading, the origin check, refusals, when the body is read, and the preflight.
 */
#include "dispatcher_fixture.h"
#include "error_stream_capture.h"
#include "whole_scheme_request.h"

#include "core/command_scheme.h"
#include "greet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace dispatcher_fixture;

// The command scheme: what a page's request receives.
struct SchemeOutcome {
    // Stays false when the handler never calls its responder, which is how a dropped call shows.
    bool answered { false };
    shoji::SchemeResponse response;

    // Returns the first header whose name matches exactly, or (none) when no header does. The
    // tests therefore ask for response headers in the spelling the scheme uses.
    std::string header(std::string_view name) const
    {
        for (auto const& [key, value] : response.headers)
            if (key == name)
                return value;
        return "(none)";
    }
    std::string body() const { return { response.body.begin(), response.body.end() }; }
};

// A call of the app's own page; an empty value in `extra` removes that header.
shoji::SchemeRequest post(std::string name, std::string body, shoji::Headers extra = {}, std::string content_type = "application/json")
{
    // Callback 11 and error 12 are valid ids. The tests alter or remove them through extra to make
    // a call malformed.
    shoji::SchemeRequest request { std::string(shoji::command_url_prefix) + name, "POST",
        { { "Content-Type", content_type }, { "Shoji-Invoke-Key", std::string(run_key) }, { "Shoji-Callback", "11" },
            { "Shoji-Error", "12" }, { "Origin", "shoji://localhost" } },
        shoji::Bytes(body.begin(), body.end()) };
    for (auto& [name, value] : extra) {
        // Removes every header spelled exactly like name before adding the new value. A different
        // letter case of the same header survives, and the content-type spelling test relies on
        // that.
        std::erase_if(request.headers, [&](auto const& header) { return header.first == name; });
        if (!value.empty())
            request.headers.emplace_back(name, value);
    }
    return request;
}

SchemeOutcome send(Dispatcher& dispatcher, shoji::SchemeRequest request)
{
    SchemeOutcome outcome;
    // The outcome is read as soon as the call returns, so only a response given during the call is
    // recorded.
    handle_whole_scheme_request(dispatcher.context, std::move(request), std::make_shared<FakeWebview>(),
        [&](shoji::SchemeResponse response) {
            outcome.answered = true;
            outcome.response = std::move(response);
        });
    return outcome;
}

// The body as the engine hands it over: read on demand, counted, and failing when there is none.
struct BodyReads {
    std::optional<std::string> body;
    int count { 0 };
};

// Sends the request's head; its body comes only through `reads`.
SchemeOutcome send_head(Dispatcher& dispatcher, shoji::SchemeRequest const& request, BodyReads& reads)
{
    SchemeOutcome outcome;
    // Only the url, method and headers go into the head; the body can be reached only through the
    // lambda.
    shoji::handle_command_scheme_request(dispatcher.context, { request.url, request.method, request.headers },
        [&]() -> runtime::Result<shoji::Bytes> {
            ++reads.count;
            // An unset body makes the reader fail, which is how a body that cannot be read is
            // simulated.
            if (!reads.body)
                return runtime::Error::from_message("the stream broke");
            return shoji::Bytes(reads.body->begin(), reads.body->end());
        },
        std::make_shared<FakeWebview>(), [&](shoji::SchemeResponse response) {
            outcome.answered = true;
            outcome.response = std::move(response);
        });
    return outcome;
}

TEST(CommandScheme, AnswersBothOutcomesWithStatus200AndTheirHeaders)
{
    Dispatcher dispatcher;
    auto ok = send(dispatcher, post("answer", "{}"));
    ASSERT_TRUE(ok.answered);
    EXPECT_EQ(ok.response.status, 200);
    EXPECT_EQ(ok.body(), R"("answered")");
    EXPECT_EQ(ok.header("content-type"), "application/json");
    EXPECT_EQ(ok.header("Shoji-Response"), "ok");
    EXPECT_EQ(ok.header("access-control-allow-origin"), "*");
    EXPECT_EQ(ok.header("access-control-expose-headers"), "Shoji-Response");

    // Command names match with letter case, so Greet finds no command. The error is still a 200
    // response, told apart from success only by the Shoji-Response header.
    auto error = send(dispatcher, post("Greet", "{}"));
    EXPECT_EQ(error.response.status, 200);
    EXPECT_EQ(error.body(), R"("Command Greet not found")");
    EXPECT_EQ(error.header("content-type"), "application/json");
    EXPECT_EQ(error.header("Shoji-Response"), "error");

    // A bytes answer goes out as raw bytes with an octet-stream type instead of JSON text.
    auto bytes = shoji::command_scheme_response(shoji::BytesAnswer { { 0, 255 } });
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, (shoji::Bytes { 0, 255 }));
    EXPECT_TRUE(std::ranges::count(bytes.headers, std::pair<std::string, std::string>("content-type", "application/octet-stream")));
}

TEST(CommandScheme, ReadsTheCommandTheBodyAndTheHeaders)
{
    Dispatcher dispatcher;
    // The name is percent-decoded before lookup, so the encoded plugin:test|granted reaches the
    // same command, and a fragment after the name is dropped. The dispatcher records the call as
    // test:granted.
    EXPECT_EQ(send(dispatcher, post("plugin%3Atest%7Cgranted", "{}")).body(), R"("granted")");
    EXPECT_EQ(send(dispatcher, post("plugin:test|granted#y", "{}")).body(), R"("granted")");
    EXPECT_EQ(send(dispatcher, post("answer", "{}", {}, "Application/JSON; charset=utf-8")).body(), R"("answered")");
    // With a non-JSON content type the body is not parsed, so text that is not JSON still makes a
    // valid call of answer.
    EXPECT_EQ(send(dispatcher, post("answer", "not json", {}, "application/octet-stream")).body(), R"("answered")");
    EXPECT_EQ(send(dispatcher, post("answer", "", { { "Content-Type", "" } })).body(), R"("answered")");
    EXPECT_EQ(dispatcher.seen.commands, (std::vector<std::string> { "test:granted", "test:granted", "app:answer", "app:answer", "app:answer" }));

    // The name is the percent-decoded query. An escape without two hex digits stays literal,
    // decoding runs once (%252e gives %2e), paths are not normalised, and a URL without a query
    // gives an empty name. Each byte of an ill-formed UTF-8 sequence becomes its own replacement
    // sequence, so %FF%C3 yields two.
    std::vector<std::pair<std::string, std::string>> const names {
        { "shoji-ipc://localhost/?a%20b%zz%4", "a b%zz%4" },
        { "shoji-ipc://localhost/?%FF%C3", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "shoji-ipc://localhost/?%C3%A9%E6%97%A5", "\xC3\xA9\xE6\x97\xA5" },
        // overlong forms, a surrogate and a code point past U+10FFFF: every byte replaced
        { "shoji-ipc://localhost/?%C0%AF", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "shoji-ipc://localhost/?%E0%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "shoji-ipc://localhost/?%F0%80%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "shoji-ipc://localhost/?%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "shoji-ipc://localhost/?%F4%90%80%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        // the well-formed sequences next to them stay
        { "shoji-ipc://localhost/?%C2%80%E0%A0%80%ED%9F%BF%F0%90%80%80%F4%8F%BF%BF",
            "\xC2\x80\xE0\xA0\x80\xED\x9F\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF" },
        { "shoji-ipc://localhost/?..", ".." },
        { "shoji-ipc://localhost/?a%2F..%2Fb", "a/../b" },
        { "shoji-ipc://localhost/?%252e", "%2e" },
        { "shoji-ipc://localhost/?%3F%23", "?#" },
        { "shoji-ipc://localhost/?a?b#c", "a?b" },
        { "shoji-ipc://localhost/path/?", "" },
        { "shoji-ipc://localhost/greet", "" },
        { "shoji-ipc://localhost", "" },
    };
    for (auto const& [url, name] : names)
        EXPECT_EQ(shoji::command_name_from_url(url), name) << url;
}

// greet's answer shows how the body was read: its greeting for JSON, its argument
// error for raw bytes. The engine joins a page's own content type with the page
// script's, which comes last, into one value: the last type named counts.
TEST(CommandScheme, ReadsTheBodyAsJsonByItsLastMediaTypeInAnyLetterCase)
{
    Dispatcher dispatcher;
    // Replaces the fixture's handler with the game's dispatcher so that greet really runs.
    dispatcher.handler = tolvan::dispatch_command;
    std::string const greeting = R"("Hello, Ada! You've been greeted from C++!")";
    std::string const bytes_error
        = R"("invalid args `name` for command `greet`: command greet expected a value for key name but the IPC call used a bytes payload")";
    // The type is compared without letter case and without its parameters, and must be exactly
    // application/json, so jsonp and json-seq count as bytes. In a comma-joined list the last type
    // decides. A comma inside a quoted parameter does not split the list, and an empty or
    // malformed trailing item such as nonsense leaves the JSON type before it in force.
    std::pair<char const*, std::string> const cases[] = {
        { "application/json", greeting },
        { "Application/JSON; charset=utf-8", greeting },
        { "APPLICATION/JSON", greeting },
        { "application/json \t; charset=utf-8", greeting },
        { "application/octet-stream", bytes_error },
        { "text/plain", bytes_error },
        { "application/jsonp", bytes_error },
        { "application/json-seq", bytes_error },
        { "", bytes_error },
        { "application/json, application/json", greeting },
        { "text/plain, application/json", greeting },
        { "text/plain; note=\"a,b\", application/json", greeting },
        { "application/json, application/octet-stream", bytes_error },
        { "application/json,", greeting },
        { "application/json, nonsense", greeting },
    };
    for (auto const& [content_type, answer] : cases)
        EXPECT_EQ(send(dispatcher, post("greet", R"({"name": "Ada"})", {}, content_type)).body(), answer) << content_type;

    // The header's name in any spelling, and a type given on more than one line.
    using Lines = shoji::Headers;
    // Header names match in any letter case, and several Content-Type lines count as one list in
    // order, so the last line decides.
    std::pair<Lines, std::string> const spelled[] = {
        { { { "content-type", "application/json" } }, greeting },
        { { { "CONTENT-TYPE", "text/plain" }, { "Content-Type", "application/json" } }, greeting },
        { { { "content-type", "application/json" }, { "Content-Type", "application/octet-stream" } }, bytes_error },
    };
    for (auto const& [lines, answer] : spelled) {
        // The default Content-Type line is removed first, so only the lines of the case are sent.
        auto request = post("greet", R"({"name": "Ada"})", { { "Content-Type", "" } });
        request.headers.insert(request.headers.end(), lines.begin(), lines.end());
        EXPECT_EQ(send(dispatcher, std::move(request)).body(), answer) << lines.front().first;
    }
}

TEST(CommandScheme, TheCallerIsTheOriginTheEngineNames)
{
    struct Case {
        std::string origin; // empty: no Origin header
        bool allowed;
    };
    std::vector<Case> const cases {
        { "shoji://localhost", true },
        { "test-scheme://anything", true },
        { "null", false },
        { "http://127.0.0.1:8000", false },
        { "", false },
    };
    // Each case starts with a fresh dispatcher. The origin matters only for the plugin command,
    // which the ACL guards; the app's own answer command is answered from every origin.
    for (auto const& c : cases) {
        Dispatcher dispatcher;
        EXPECT_EQ(send(dispatcher, post("plugin%3Atest%7Cgranted", "{}", { { "Origin", c.origin } })).body(),
            c.allowed ? R"("granted")" : R"("Command plugin:test|granted not allowed by ACL")")
            << c.origin;
        EXPECT_EQ(send(dispatcher, post("answer", "{}", { { "Origin", c.origin } })).body(), R"("answered")") << c.origin;
    }
}

TEST(CommandScheme, RefusesMalformedCallsToTheKeyHolderAndDropsThemForOthers)
{
    struct Case {
        shoji::SchemeRequest request;
        std::string reason;
    };
    // A body is refused when it is not well-formed JSON, which includes an empty body, a raw 0xFF
    // byte and a lone surrogate escape. The callback and error ids must be plain numbers that fit
    // in 32 bits, so empty, -1, 4294967296 (2^32) and 1x all fail.
    std::vector<Case> cases {
        { post("answer", "{\"name\": "), "the call's body is not well-formed JSON" },
        { post("answer", ""), "the call's body is not well-formed JSON" },
        { post("answer", "{\"name\": \"\xFF\"}"), "the call's body is not well-formed JSON" },
        { post("answer", R"({"name": "\ud800"})"), "the call's body is not well-formed JSON" },
        { post("answer", "{}", { { "Shoji-Callback", "" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { post("answer", "{}", { { "Shoji-Error", "-1" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { post("answer", "{}", { { "Shoji-Callback", "4294967296" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { post("answer", "{}", { { "Shoji-Callback", "1x" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { { "shoji-ipc://localhost/?answer", "GET", { { "Shoji-Invoke-Key", std::string(run_key) } }, {} }, "command calls are POST requests" },
    };
    // Only POST carries a call: every other method of a whole call is refused.
    for (auto const* method : { "GET", "PUT", "DELETE", "PATCH", "HEAD" }) {
        auto request = post("answer", "{}");
        request.method = method;
        cases.push_back({ std::move(request), "command calls are POST requests" });
    }
    for (auto const& c : cases) {
        Dispatcher dispatcher;
        auto refused = send(dispatcher, c.request);
        // A refusal is a 400 plain-text response naming the reason, and it is sent before any
        // command runs.
        EXPECT_EQ(refused.response.status, 400);
        EXPECT_EQ(refused.body(), c.reason);
        EXPECT_EQ(refused.header("content-type"), "text/plain");
        EXPECT_EQ(refused.header("Shoji-Response"), "error");
        EXPECT_EQ(refused.header("access-control-allow-origin"), "*");
        EXPECT_TRUE(dispatcher.seen.commands.empty());

        // The same malformed call without the run key is not answered at all; only a line on the
        // error stream records it.
        auto without_key = c.request;
        std::erase_if(without_key.headers, [](auto const& header) { return header.first == "Shoji-Invoke-Key"; });
        ErrorStreamCapture error_stream;
        EXPECT_FALSE(send(dispatcher, without_key).answered) << c.reason;
        EXPECT_NE(error_stream.take(), "");
    }
}

// Only a call whose head passed, the key included, has its body read: a wrong-key
// request of any size costs nothing to refuse.
TEST(CommandScheme, ReadsTheBodyOnlyOfACallWithTheKey)
{
    struct Case {
        shoji::SchemeRequest request;
        bool read;
    };
    // The key without its last character shows that the whole key is compared, not a prefix.
    std::string short_key(run_key.substr(0, run_key.size() - 1));
    // The body is read only for a POST whose head is complete and carries the exact key, whatever
    // its content type. A missing Shoji-Error header, a GET and a keyless OPTIONS preflight all
    // leave it unread.
    std::vector<Case> const cases {
        { post("answer", ""), true },
        { post("answer", "", {}, "application/octet-stream"), true },
        { post("answer", "", { { "Shoji-Invoke-Key", "wrong" } }), false },
        { post("answer", "", { { "Shoji-Invoke-Key", short_key } }), false },
        { post("answer", "", { { "Shoji-Invoke-Key", "" } }), false },
        { post("answer", "", { { "Shoji-Error", "" } }), false },
        { { "shoji-ipc://localhost/?answer", "GET", { { "Shoji-Invoke-Key", std::string(run_key) } }, {} }, false },
        { { "shoji-ipc://localhost/?answer", "OPTIONS", {}, {} }, false },
    };
    for (auto const& c : cases) {
        Dispatcher dispatcher;
        // A body is available in every case, so a count of zero proves that the handler chose not
        // to read it.
        BodyReads reads { "{}" };
        ErrorStreamCapture error_stream;
        auto outcome = send_head(dispatcher, c.request, reads);
        // Discards what refused cases write to the error stream, which this test does not check.
        error_stream.take();
        EXPECT_EQ(reads.count, c.read ? 1 : 0) << c.request.method << " " << testing::PrintToString(c.request.headers);
        if (c.read) {
            EXPECT_EQ(outcome.body(), R"("answered")");
        }
    }
}

// A body cut short by a read error is no call: the key holder is told, as for the other refusals.
TEST(CommandScheme, RefusesACallWhoseBodyCouldNotBeRead)
{
    for (std::string content_type : { "application/json", "application/octet-stream" }) {
        Dispatcher dispatcher;
        BodyReads reads;
        auto refused = send_head(dispatcher, post("answer", "", {}, content_type), reads);
        // The body is requested exactly once; its failure is not retried.
        EXPECT_EQ(reads.count, 1);
        EXPECT_EQ(refused.response.status, 400) << content_type;
        EXPECT_EQ(refused.body(), "the call's body could not be read") << content_type;
        EXPECT_EQ(refused.header("content-type"), "text/plain");
        EXPECT_EQ(refused.header("Shoji-Response"), "error");
        EXPECT_TRUE(dispatcher.seen.commands.empty());
    }
}

TEST(CommandScheme, ADroppedCallReleasesItsResponderUncalled)
{
    Dispatcher dispatcher;
    // The responder lambda holds the only other reference to token. A use count of 1 afterwards
    // shows that the handler destroyed the responder without calling it.
    auto token = std::make_shared<int>(0);
    bool answered = false;
    ErrorStreamCapture error_stream;
    handle_whole_scheme_request(dispatcher.context, post("answer", "{}", { { "Shoji-Invoke-Key", "wrong" } }),
        std::make_shared<FakeWebview>(), [&answered, token](shoji::SchemeResponse) { answered = true; });
    error_stream.take();
    EXPECT_FALSE(answered);
    EXPECT_EQ(token.use_count(), 1);
}

TEST(CommandScheme, APreflightLearnsWhatACallMaySend)
{
    Dispatcher dispatcher;
    // The preflight carries no key and no headers, yet it is answered with 200 and wildcard allow
    // headers, and no command runs.
    auto preflight = send(dispatcher, { "shoji-ipc://localhost/?greet", "OPTIONS", {}, {} });
    EXPECT_EQ(preflight.response.status, 200);
    EXPECT_EQ(preflight.header("access-control-allow-origin"), "*");
    EXPECT_EQ(preflight.header("access-control-allow-headers"), "*");
    EXPECT_TRUE(dispatcher.seen.commands.empty());
}

}
