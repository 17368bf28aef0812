/*
 * Drives handle_command_request through the fixture's Dispatcher, where the invoke key is checked
 * first, then the permission gate, and then the call goes to the test plugin or the application
 * handler. The tests cover routing with one answer per call, which handlers receive grants, the
 * caller and window rules of a grant, deny entries, an application entry in the catalogue, the
 * report line written for a dropped call, who owns a taken call's channel, and how keys are
 * compared.
 */
#include "dispatcher_fixture.h"
#include "error_stream_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace dispatcher_fixture;

TEST(HandleCommandRequest, RoutesEachCallAndAnswersItOnce)
{
    struct Case {
        std::string command;
        std::string received;
        std::string reached;
    };
    // Names without a "plugin:" prefix, "Plugin:" and "plugin" included, go to the application
    // handler, which declines all but "answer". "plugin:test" with no bar reaches the plugin with
    // an empty command. "plugin:absent|cmd" is granted but names no plugin, so no handler runs.
    // Names absent from the gate's table, including ones that differ only by case or a trailing
    // space, are refused before any handler.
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
        // A fresh Dispatcher per case keeps seen.commands down to this one call.
        Dispatcher dispatcher;
        EXPECT_EQ(dispatcher.call(c.command), c.received) << c.command;
        std::vector<std::string> reached;
        // An empty reached field stands for no handler having run at all.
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
    // had_grants records whether request.grants held a value: under this default gate the plugin
    // call carries the grants that passed it, while the application call carries none.
    EXPECT_EQ(dispatcher.seen.had_grants, (std::vector<bool> { true, false }));
}

TEST(HandleCommandRequest, GrantsAdmitOnlyTheMainWindowOnALocalPage)
{
    struct Case {
        std::string caller;
        std::string window;
        bool allowed;
    };
    // The grant from main_window_local_grant admits only the window named exactly "main", with no
    // case folding or prefix match, and a local caller. The rows show shoji, shoji-ipc and the
    // plugin's own scheme counting as local, the scheme compared without case, while http, https,
    // about:blank, "null" and an empty caller do not.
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
    // With app_manifest set the catalogue holds the application key, so application commands need
    // a table entry too: "answer" has one; "greet" has none and is refused before the handler; the
    // fetch-channel command is still answered not found rather than refused.
    Dispatcher dispatcher(gate_allowing({ "answer" }, true));
    EXPECT_EQ(dispatcher.call("answer"), R"(ok:"answered")");
    EXPECT_EQ(dispatcher.call("greet"), error_view("Command greet not allowed by ACL"));
    EXPECT_EQ(dispatcher.call(std::string(shoji::channel_fetch_command)), error_view("Command fetchbody not found"));
}

TEST(HandleCommandRequest, ADeniedCommandIsRefusedThoughGranted)
{
    auto permission_gate = gate_allowing({ "plugin:test|granted" });
    // A deny entry with the same grant outweighs the allow entry, and the plugin handler never
    // runs.
    permission_gate.denied["plugin:test|granted"] = { main_window_local_grant() };
    Dispatcher dispatcher(std::move(permission_gate));
    EXPECT_EQ(dispatcher.call("plugin:test|granted"), error_view("Command plugin:test|granted not allowed by ACL"));
    EXPECT_TRUE(dispatcher.seen.commands.empty());
}

// The key is checked before the gate: a call the gate would pass or refuse, for its
// name or for its caller, is dropped all the same.
TEST(HandleCommandRequest, AWrongKeyGetsNoAnswerAndOneLineThatHidesTheKey)
{
    std::string key(run_key);
    std::string off_by_one_byte = key;
    off_by_one_byte.back() = 'k';
    // The wrong keys: the last byte changed, one byte longer, one byte shorter, empty, and one of
    // the right length but other bytes.
    std::vector<std::string> const wrong { off_by_one_byte, key + "k", key.substr(0, 19), "", std::string(key.size(), '\0') };
    // One command the gate passes, one it refuses for its name, and one it refuses for its caller;
    // each is dropped alike.
    std::vector<std::pair<std::string, std::string>> const calls {
        { "answer", "shoji://localhost" },
        { "plugin:test|granted", "shoji://localhost" },
        { "plugin:test|ungranted", "shoji://localhost" },
        { "plugin:test|granted", "https://example.com" },
    };
    for (auto const& [command, caller] : calls) {
        for (auto const& presented : wrong) {
            Dispatcher dispatcher;
            ErrorStreamCapture error_stream;
            EXPECT_EQ(dispatcher.call(command, Json::object(), presented, caller), "none") << command;
            auto line = error_stream.take();
            EXPECT_TRUE(dispatcher.seen.commands.empty()) << command;
            // The report is exactly one newline-terminated line, quotes the command name, and
            // contains not even the first ten bytes of the real key.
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
    ErrorStreamCapture error_stream;
    // The name holds a raw newline and 10000 more bytes; the line must stay single, under 300
    // bytes, with the newline shown as backslash-n.
    dispatcher.call("evil\nname" + std::string(10000, 'x'), Json::object(), "wrong");
    auto line = error_stream.take();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_LT(line.size(), 300u);
    EXPECT_NE(line.find("evil\\nname"), std::string::npos);
}

// A long name is cut to its first 120 bytes, back to the start of the character the
// cut would split.
TEST(HandleCommandRequest, TheReportLineCutsANameBetweenCharacters)
{
    std::string const reason = ": it does not carry this run's invoke key\n";
    struct Case {
        std::string prefix;
        std::string character;
        std::size_t count;
        std::size_t shown; // characters after the prefix in the line
    };
    // For "a" plus 50 of 日 (151 bytes), the first 120 bytes are "a", 39 whole characters (117
    // bytes) and two bytes of the 40th; cutting back to that character's start leaves 118 bytes
    // with 39 characters shown.
    std::vector<Case> const cases {
        { "a", "\xE6\x97\xA5", 50, 39 },         // the cut falls after two bytes of 日
        { "ab", "\xE6\x97\xA5", 50, 39 },        // after one byte of 日
        { "abc", "\xE6\x97\xA5", 50, 39 },       // between two characters
        { "a", "\xF0\x9F\x98\x80", 40, 29 },     // after three bytes of an emoji
        { "ab", "\xF0\x9F\x98\x80", 40, 29 },    // after two
        { "", "\xC3\xA9", 61, 60 },              // é: between two characters
        { "a", "\xC3\xA9", 61, 59 },             // after one byte of é
        { "", "\xE6\x97\xA5", 40, 40 },          // 120 bytes: whole
    };
    for (auto const& c : cases) {
        std::string name = c.prefix;
        for (std::size_t i = 0; i < c.count; ++i)
            name += c.character;
        std::string shown = c.prefix;
        for (std::size_t i = 0; i < c.shown; ++i)
            shown += c.character;
        // " (shortened)" appears only when bytes were cut; the last row, exactly 120 bytes, is
        // shown whole without it.
        bool const shortened = shown.size() < name.size();

        Dispatcher dispatcher;
        ErrorStreamCapture error_stream;
        dispatcher.call(name, Json::object(), "wrong");
        EXPECT_EQ(error_stream.take(),
            "shoji: dropped a call of \"" + shown + "\"" + (shortened ? " (shortened)" : "") + reason)
            << c.prefix << c.character;
    }
}

// A handler that takes a call owns its channel: whichever copy answers, after the
// dispatcher has returned too, answers once; with every copy released unanswered the
// delivery goes uncalled, so that the transport can close the call itself.
TEST(HandleCommandRequest, ATakenCallIsAnsweredOnlyByTheHandlersCopies)
{
    Dispatcher dispatcher;
    std::optional<shoji::AnswerChannel> kept;
    // The handler takes every call by returning true but answers none itself; only "later" keeps a
    // copy of its channel.
    dispatcher.handler = [&](shoji::CommandRequest request) {
        if (request.message.command == "later")
            kept = request.channel;
        return true;
    };
    Deliveries deliveries;
    // Each delivery function captures watch, so its use count falls back to 1 only once the
    // delivery, and every channel holding it, is destroyed.
    auto watch = std::make_shared<int>(0);
    auto watched_delivery = [&]() -> shoji::DeliveryFunction {
        return [deliver = deliveries.function(), watch](shoji::CommandAnswer answer) { deliver(std::move(answer)); };
    };

    // "released" keeps no copy, so nothing is delivered and the delivery is freed by the time the
    // dispatcher returns.
    dispatcher.dispatch_call(Dispatcher::page_call("released", watched_delivery()));
    EXPECT_TRUE(deliveries.list.empty());
    EXPECT_EQ(watch.use_count(), 1) << "the delivery outlived every copy of its channel";

    dispatcher.dispatch_call(Dispatcher::page_call("later", watched_delivery()));
    EXPECT_TRUE(deliveries.list.empty());
    ASSERT_TRUE(kept.has_value());
    // std::exchange empties kept before answering, so after the late answer no channel copy is
    // left to hold the delivery.
    shoji::answer_command(*std::exchange(kept, std::nullopt), std::string("late"));
    ASSERT_EQ(deliveries.list.size(), 1u);
    EXPECT_EQ(page_view(deliveries.list[0].answer), R"(ok:"late")");
    EXPECT_EQ(watch.use_count(), 1);
}

TEST(InvokeKeyMatches, NeedsTheSameLengthAndBytes)
{
    // A match needs equal length and equal bytes: two empty keys match, a prefix or an extension
    // does not, and case counts.
    EXPECT_TRUE(shoji::invoke_key_matches("abc", "abc"));
    EXPECT_TRUE(shoji::invoke_key_matches("", ""));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "abd"));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "Abc"));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "abcd"));
    EXPECT_FALSE(shoji::invoke_key_matches("abc", "ab"));
}

}
