#include "command_fixture.h"

#include "core/command_scheme.h"
#include "core/message_channel.h"

#include <shoji/plugin.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace command_fixture;
using Json = nlohmann::json;

constexpr std::string_view run_key = "0123456789abcdefghij";

shoji::CommandGrant main_window_local_grant()
{
    return { { shoji::WildcardPattern::compile("main").release_value() }, {}, std::nullopt, shoji::LocalOrigin {} };
}

shoji::PermissionGate gate_allowing(std::vector<std::string> const& commands, bool app_manifest = false)
{
    shoji::CommandPermissions table;
    for (auto const& command : commands)
        table.allowed[command] = { main_window_local_grant() };
    shoji::PermissionCatalogue catalogue;
    if (app_manifest)
        catalogue[std::string(shoji::app_manifest_key)] = {};
    return shoji::build_permission_gate(std::move(catalogue), std::move(table));
}

// What the handlers saw of the requests that reached them.
struct Seen {
    std::vector<std::string> commands;
    std::vector<bool> had_grants;
};

// The plugin "test" answers "granted" with its command name and declines the rest;
// the application's handler answers "answer" and declines the rest.
struct Dispatcher {
    explicit Dispatcher(shoji::PermissionGate permission_gate = gate_allowing(
                            { "plugin:test|granted", "plugin:test|declined", "plugin:test", "plugin:absent|cmd" }))
        : gate(std::move(permission_gate))
    {
        auto description = shoji::describe_plugin("test");
        description.command_handler = [this](shoji::CommandRequest request) {
            seen.commands.push_back("test:" + request.message.command);
            seen.had_grants.push_back(request.grants.has_value());
            if (request.message.command != "granted")
                return false;
            shoji::answer_command(std::move(request.channel), request.message.command);
            return true;
        };
        description.scheme_handlers["test-scheme"] = [](shoji::WebviewRef, shoji::SchemeRequest const&) { return shoji::SchemeResponse {}; };
        plugins.push_back(shoji::build_plugin(std::move(description)).release_value());
        handler = [this](shoji::CommandRequest request) {
            seen.commands.push_back("app:" + request.message.command);
            seen.had_grants.push_back(request.grants.has_value());
            if (request.message.command != "answer")
                return false;
            shoji::answer_command(std::move(request.channel), std::string("answered"));
            return true;
        };
    }

    shoji::DispatchContext context() { return { run_key, gate, gate_lock, plugins, handler, state }; }

    // Dispatches one call and returns what the page received ("none" for no answer).
    std::string call(std::string command, shoji::CommandPayload payload = Json::object(), std::string key = std::string(run_key),
        std::string caller = "shoji://localhost", std::string window = "main")
    {
        Deliveries deliveries;
        shoji::PageCall page_call {
            .command = std::move(command),
            .payload = std::move(payload),
            .headers = {},
            .success_callback = 1,
            .error_callback = 2,
            .caller = std::move(caller),
            .presented_key = std::move(key),
            .webview = std::make_shared<FakeWebview>(std::move(window)),
            .deliver = deliveries.function(),
        };
        shoji::handle_command_request(context(), std::move(page_call));
        if (deliveries.list.empty())
            return "none";
        std::string received;
        for (auto const& delivery : deliveries.list)
            received += (received.empty() ? "" : " then ") + page_view(delivery.answer);
        return received;
    }

    shoji::PermissionGate gate;
    std::mutex gate_lock;
    shoji::PluginList plugins;
    shoji::CommandHandler handler;
    std::shared_ptr<shoji::StateStore> state = std::make_shared<shoji::StateStore>();
    Seen seen;
};

TEST(HandleCommandRequest, RoutesEachCallAndAnswersItOnce)
{
    struct Case {
        std::string command;
        std::string received;
        std::string reached;
    };
    std::vector<Case> const cases {
        { "answer", R"(ok:"answered")", "app:answer" },
        { "greet", error_view("Command greet not found"), "app:greet" },
        { "Plugin:test|granted", error_view("Command Plugin:test|granted not found"), "app:Plugin:test|granted" },
        { "plugin", error_view("Command plugin not found"), "app:plugin" },
        { "", error_view("Command  not found"), "app:" },
        { "plugin:test|granted", R"(ok:"granted")", "test:granted" },
        { "plugin:test|declined", error_view("Command declined not found"), "test:declined" },
        { "plugin:test", error_view("Command  not found"), "test:" },
        { "plugin:absent|cmd", error_view("Command cmd not found"), "" },
        { "plugin:test|ungranted", error_view("Command plugin:test|ungranted not allowed by ACL"), "" },
        { "plugin:test|Granted", error_view("Command plugin:test|Granted not allowed by ACL"), "" },
        { "plugin:test|granted ", error_view("Command plugin:test|granted  not allowed by ACL"), "" },
        { "plugin:", error_view("Command plugin: not allowed by ACL"), "" },
        { std::string(shoji::channel_fetch_command), error_view("Command fetchbody not found"), "" },
    };
    for (auto const& c : cases) {
        Dispatcher dispatcher;
        EXPECT_EQ(dispatcher.call(c.command), c.received) << c.command;
        std::vector<std::string> reached;
        if (!c.reached.empty())
            reached.push_back(c.reached);
        EXPECT_EQ(dispatcher.seen.commands, reached) << c.command;
    }
}

TEST(HandleCommandRequest, PluginsGetTheirGrantsAndApplicationCommandsNone)
{
    Dispatcher dispatcher;
    dispatcher.call("plugin:test|granted");
    dispatcher.call("answer");
    EXPECT_EQ(dispatcher.seen.had_grants, (std::vector<bool> { true, false }));
}

TEST(HandleCommandRequest, GrantsAdmitOnlyTheMainWindowOnALocalPage)
{
    struct Case {
        std::string caller;
        std::string window;
        bool allowed;
    };
    std::vector<Case> const cases {
        { "shoji://localhost", "main", true },
        { "shoji://localhost/index.html", "main", true },
        { "SHOJI://localhost/stage1.html", "main", true },
        { "shoji-ipc://localhost/", "main", true },
        { "test-scheme://anything/", "main", true },
        { "https://example.com/", "main", false },
        { "http://localhost/", "main", false },
        { "about:blank", "main", false },
        { "null", "main", false },
        { "", "main", false },
        { "shoji://localhost/index.html", "Main", false },
        { "shoji://localhost/index.html", "main2", false },
        { "shoji://localhost/index.html", "mai", false },
    };
    for (auto const& c : cases) {
        Dispatcher dispatcher;
        auto received = dispatcher.call("plugin:test|granted", Json::object(), std::string(run_key), c.caller, c.window);
        EXPECT_EQ(received, c.allowed ? R"(ok:"granted")" : error_view("Command plugin:test|granted not allowed by ACL"))
            << c.caller << " " << c.window;
    }
}

TEST(HandleCommandRequest, AnApplicationEntryInTheCatalogueGatesApplicationCommandsToo)
{
    Dispatcher dispatcher(gate_allowing({ "answer" }, true));
    EXPECT_EQ(dispatcher.call("answer"), R"(ok:"answered")");
    EXPECT_EQ(dispatcher.call("greet"), error_view("Command greet not allowed by ACL"));
    EXPECT_EQ(dispatcher.call(std::string(shoji::channel_fetch_command)), error_view("Command fetchbody not found"));
}

// The key is checked before the gate: a call the gate would pass or refuse, for its
// name or for its caller, is dropped all the same.
TEST(HandleCommandRequest, AWrongKeyGetsNoAnswerAndOneLineThatHidesTheKey)
{
    std::string key(run_key);
    std::string off_by_one_byte = key;
    off_by_one_byte.back() = 'k';
    std::vector<std::string> const wrong { off_by_one_byte, key + "k", key.substr(0, 19), "", std::string(key.size(), '\0') };
    std::vector<std::pair<std::string, std::string>> const calls {
        { "answer", "shoji://localhost" },
        { "plugin:test|granted", "shoji://localhost" },
        { "plugin:test|ungranted", "shoji://localhost" },
        { "plugin:test|granted", "https://example.com" },
    };
    for (auto const& [command, caller] : calls) {
        for (auto const& presented : wrong) {
            Dispatcher dispatcher;
            testing::internal::CaptureStderr();
            EXPECT_EQ(dispatcher.call(command, Json::object(), presented, caller), "none") << command;
            auto line = testing::internal::GetCapturedStderr();
            EXPECT_TRUE(dispatcher.seen.commands.empty()) << command;
            EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
            EXPECT_EQ(line.back(), '\n');
            EXPECT_NE(line.find("\"" + command + "\""), std::string::npos) << line;
            EXPECT_EQ(line.find(key.substr(0, 10)), std::string::npos) << line;
        }
    }
}

TEST(HandleCommandRequest, TheReportLineStaysOneShortLineForAnyName)
{
    Dispatcher dispatcher;
    testing::internal::CaptureStderr();
    dispatcher.call("evil\nname" + std::string(10000, 'x'), Json::object(), "wrong");
    auto line = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_LT(line.size(), 300u);
    EXPECT_NE(line.find("evil\\nname"), std::string::npos);
}

TEST(InvokeKeyMatches, NeedsTheSameLengthAndBytes)
{
    EXPECT_TRUE(shoji::invoke_key_matches("abc", "abc"));
    EXPECT_TRUE(shoji::invoke_key_matches("", ""));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "abd"));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "Abc"));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "abcd"));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "ab"));
}

// The command scheme: what a page's request receives.
struct SchemeOutcome {
    bool answered { false };
    shoji::SchemeResponse response;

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
    shoji::SchemeRequest request { std::string(shoji::command_url_prefix) + name, "POST",
        { { "Content-Type", content_type }, { "Shoji-Invoke-Key", std::string(run_key) }, { "Shoji-Callback", "11" },
            { "Shoji-Error", "12" }, { "Origin", "shoji://localhost" } },
        shoji::Bytes(body.begin(), body.end()) };
    for (auto& [name, value] : extra) {
        std::erase_if(request.headers, [&](auto const& header) { return header.first == name; });
        if (!value.empty())
            request.headers.emplace_back(name, value);
    }
    return request;
}

SchemeOutcome send(Dispatcher& dispatcher, shoji::SchemeRequest request)
{
    SchemeOutcome outcome;
    shoji::answer_command_scheme_request(dispatcher.context(), std::move(request), std::make_shared<FakeWebview>(),
        [&](shoji::SchemeResponse response) {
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

    auto error = send(dispatcher, post("Greet", "{}"));
    EXPECT_EQ(error.response.status, 200);
    EXPECT_EQ(error.body(), R"("Command Greet not found")");
    EXPECT_EQ(error.header("content-type"), "application/json");
    EXPECT_EQ(error.header("Shoji-Response"), "error");

    auto bytes = shoji::command_scheme_response(shoji::BytesAnswer { { 0, 255 } });
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, (shoji::Bytes { 0, 255 }));
    EXPECT_TRUE(std::ranges::count(bytes.headers, std::pair<std::string, std::string>("content-type", "application/octet-stream")));
}

TEST(CommandScheme, ReadsTheCommandTheBodyAndTheHeaders)
{
    Dispatcher dispatcher;
    EXPECT_EQ(send(dispatcher, post("plugin%3Atest%7Cgranted", "{}")).body(), R"("granted")");
    EXPECT_EQ(send(dispatcher, post("plugin:test|granted#y", "{}")).body(), R"("granted")");
    EXPECT_EQ(send(dispatcher, post("answer", "{}", {}, "Application/JSON; charset=utf-8")).body(), R"("answered")");
    EXPECT_EQ(send(dispatcher, post("answer", "not json", {}, "application/octet-stream")).body(), R"("answered")");
    EXPECT_EQ(send(dispatcher, post("answer", "", { { "Content-Type", "" } })).body(), R"("answered")");
    EXPECT_EQ(dispatcher.seen.commands, (std::vector<std::string> { "test:granted", "test:granted", "app:answer", "app:answer", "app:answer" }));

    std::vector<std::pair<std::string, std::string>> const names {
        { "shoji-ipc://localhost/?a%20b%zz%4", "a b%zz%4" },
        { "shoji-ipc://localhost/?%FF%C3", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "shoji-ipc://localhost/?%C3%A9%E6%97%A5", "\xC3\xA9\xE6\x97\xA5" },
        { "shoji-ipc://localhost/?%ED%A0%80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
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
    std::vector<Case> const cases {
        { post("answer", "{\"name\": "), "the call's body is not well-formed JSON" },
        { post("answer", ""), "the call's body is not well-formed JSON" },
        { post("answer", "{\"name\": \"\xFF\"}"), "the call's body is not well-formed JSON" },
        { post("answer", "{}", { { "Shoji-Callback", "" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { post("answer", "{}", { { "Shoji-Error", "-1" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { post("answer", "{}", { { "Shoji-Callback", "4294967296" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { post("answer", "{}", { { "Shoji-Callback", "1x" } }), "the call lacks its Shoji-Callback or Shoji-Error header" },
        { { "shoji-ipc://localhost/?answer", "GET", { { "Shoji-Invoke-Key", std::string(run_key) } }, {} }, "command calls are POST requests" },
    };
    for (auto const& c : cases) {
        Dispatcher dispatcher;
        auto refused = send(dispatcher, c.request);
        EXPECT_EQ(refused.response.status, 400);
        EXPECT_EQ(refused.body(), c.reason);
        EXPECT_EQ(refused.header("content-type"), "text/plain");
        EXPECT_EQ(refused.header("Shoji-Response"), "error");
        EXPECT_EQ(refused.header("access-control-allow-origin"), "*");
        EXPECT_TRUE(dispatcher.seen.commands.empty());

        auto without_key = c.request;
        std::erase_if(without_key.headers, [](auto const& header) { return header.first == "Shoji-Invoke-Key"; });
        testing::internal::CaptureStderr();
        EXPECT_FALSE(send(dispatcher, without_key).answered) << c.reason;
        EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(CommandScheme, ADroppedCallReleasesItsResponderUncalled)
{
    Dispatcher dispatcher;
    auto token = std::make_shared<int>(0);
    bool answered = false;
    testing::internal::CaptureStderr();
    shoji::answer_command_scheme_request(dispatcher.context(), post("answer", "{}", { { "Shoji-Invoke-Key", "wrong" } }),
        std::make_shared<FakeWebview>(), [&answered, token](shoji::SchemeResponse) { answered = true; });
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(answered);
    EXPECT_EQ(token.use_count(), 1);
}

TEST(CommandScheme, APreflightLearnsWhatACallMaySend)
{
    Dispatcher dispatcher;
    auto preflight = send(dispatcher, { "shoji-ipc://localhost/?greet", "OPTIONS", {}, {} });
    EXPECT_EQ(preflight.response.status, 200);
    EXPECT_EQ(preflight.header("access-control-allow-origin"), "*");
    EXPECT_EQ(preflight.header("access-control-allow-headers"), "*");
    EXPECT_TRUE(dispatcher.seen.commands.empty());
}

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
        testing::internal::CaptureStderr();
        EXPECT_TRUE(message(dispatcher, text).empty()) << text;
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << text;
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
            testing::internal::CaptureStderr();
            EXPECT_TRUE(message(dispatcher, text).empty()) << text;
            auto line = testing::internal::GetCapturedStderr();
            EXPECT_EQ(line, "shoji: dropped a call of \"" + command + "\": the shojiIpc channel takes calls of the top-level page only\n");
            EXPECT_TRUE(dispatcher.seen.commands.empty()) << text;
        }
    }

    // The invoke key is checked first.
    {
        Dispatcher dispatcher;
        testing::internal::CaptureStderr();
        EXPECT_TRUE(message(dispatcher, R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": "wrong"})").empty());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "shoji: dropped a call of \"answer\": it does not carry this run's invoke key\n");
    }

    // With no key for the top frame at all, nothing passes, not even an empty one.
    Dispatcher dispatcher;
    testing::internal::CaptureStderr();
    std::vector<std::string> scripts;
    shoji::answer_command_message(dispatcher.context(),
        R"({"cmd": "answer", "callback": 5, "error": 6, "invokeKey": ")" + key + R"(", "topFrameKey": ""})", "", "shoji://localhost/",
        std::make_shared<FakeWebview>(), [&](std::string script) { scripts.push_back(std::move(script)); });
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(scripts.empty());
}

}
