/*
 * Checks that tolvan::dispatch_command answers every "greet" request with exactly one delivery,
 * either the greeting or an argument error, and declines every other name without delivering
 * anything. It then sends commands through a shoji permission gate built from the real app
 * context, checks that prepare_app_builder holds one "shell" plugin and this handler, and checks
 * that a 4 MiB name comes back whole. greet_directly and RealGate both collect deliveries and turn
 * each into its page_view string, so every expectation is a plain string comparison.
 */
#include "command_fixture.h"

#include "core/dispatcher.h"
#include "greet.h"
#include "prepare_app_builder.h"

#include <build_app_context.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace command_fixture;
using Json = nlohmann::json;

// Text the greeting appends after the name; "Hello, " comes before it. For example, "Ada" gives
// "Hello, Ada! You've been greeted from C++!".
std::string const closing = "! You've been greeted from C++!";
// Prefix that every greet argument error carries before the decoder's own message.
std::string const wrapped = "invalid args `name` for command `greet`: ";

// Calls dispatch_command directly: whether it answered, and what was delivered.
std::pair<bool, std::vector<std::string>> greet_directly(std::string command, shoji::CommandPayload arguments)
{
    // The request is built from this collector, so whatever the handler delivers lands in
    // deliveries.list.
    Deliveries deliveries;
    // Whether the handler took the command is returned apart from what was delivered; the tests
    // check both, because a declined command must also deliver nothing.
    bool answered = tolvan::dispatch_command(request_to(deliveries, std::move(command), std::move(arguments)));
    std::vector<std::string> received;
    // Each answer becomes its page_view string, such as "ok:" plus JSON text, or an error_view
    // string.
    for (auto const& delivery : deliveries.list)
        received.push_back(page_view(delivery.answer));
    return { answered, received };
}

// Each case pairs a payload with the single answer expected: valid names, including an empty one
// and extra keys that are ignored; JSON escaping of the greeting; a bytes payload; a missing key;
// and every non-string JSON type for "name".
TEST(DispatchCommand, AnswersEveryGreetOnceWithTheGreetingOrTheArgumentError)
{
    // received is the one page_view string the case must produce.
    struct Case {
        shoji::CommandPayload arguments;
        std::string received;
    };
    // Shared by every payload without an exact "name" key: an empty object, a differently cased
    // "Name", and non-object payloads (null, a bare string, an array).
    std::string const missing = error_view(wrapped + "command greet missing required key name");
    // Builds the type error for a "name" that is present but not a string; found is the decoder's
    // wording, for example "integer `5`".
    auto invalid = [&](std::string found) { return error_view(wrapped + "invalid type: " + found + ", expected a borrowed string"); };
    std::vector<Case> const cases {
        { Json { { "name", "Ada" } }, "ok:" + shoji::encode_json_text("Hello, Ada" + closing) },
        { Json { { "name", "" } }, "ok:" + shoji::encode_json_text("Hello, " + closing) },
        { Json { { "name", "Ada" }, { "Name", "Bob" }, { "other", 1 } }, "ok:" + shoji::encode_json_text("Hello, Ada" + closing) },
        { Json::parse(R"({"name": "\"q\" \\ \u001f\t\u00e9/\u007f"})"),
            "ok:\"Hello, \\\"q\\\" \\\\ \\u001f\\t\xC3\xA9/\x7f" + closing + "\"" },
        { shoji::Bytes { 'A', 'd', 'a' }, error_view(wrapped + "command greet expected a value for key name but the IPC call used a bytes payload") },
        { Json::object(), missing },
        { Json { { "Name", "Ada" } }, missing },
        { Json(nullptr), missing },
        { Json("Ada"), missing },
        { Json::array({ "Ada" }), missing },
        { Json { { "name", nullptr } }, invalid("null") },
        { Json { { "name", 5 } }, invalid("integer `5`") },
        { Json { { "name", -5 } }, invalid("integer `-5`") },
        { Json { { "name", 1.5 } }, invalid("floating point `1.5`") },
        { Json { { "name", true } }, invalid("boolean `true`") },
        { Json { { "name", false } }, invalid("boolean `false`") },
        { Json { { "name", Json::array() } }, invalid("sequence") },
        { Json { { "name", Json::object() } }, invalid("map") },
    };
    // Comparing against a one-element vector checks both that exactly one answer came and what it
    // said.
    for (auto const& c : cases) {
        auto [answered, received] = greet_directly("greet", c.arguments);
        EXPECT_TRUE(answered);
        EXPECT_EQ(received, std::vector<std::string> { c.received });
    }
}

TEST(DispatchCommand, DeclinesEveryOtherNameUnanswered)
{
    // Case changes, surrounding spaces, a shorter or longer word, the empty name and a
    // plugin-style prefix are all declined, so only the exact name "greet" is taken.
    for (auto const* name : { "Greet", "GREET", " greet", "greet ", "gree", "greets", "", "plugin:greet" }) {
        auto [answered, received] = greet_directly(name, Json { { "name", "Ada" } });
        // The name is streamed so a failure shows which case it was.
        EXPECT_FALSE(answered) << name;
        // Declining means delivering nothing as well as returning false.
        EXPECT_TRUE(received.empty()) << name;
    }
}

// Calls through the dispatcher with the real context's permission gate.
struct RealGate {
    // Checks the invoke key, then hands the request to shoji::handle_command_request with callback
    // ids 1 and 2 and a fake webview. Exactly one answer is expected even for a refusal; "none" is
    // returned when nothing arrived. The default caller is the app's own origin.
    std::string call(std::string command, Json arguments, std::string caller = "shoji://localhost")
    {
        Deliveries deliveries;
        // The key passed is this object's own key, the same one the dispatch context holds.
        auto key_passed = shoji::check_invoke_key(dispatch, key, command);
        shoji::handle_command_request(dispatch, *key_passed,
            { .command = std::move(command), .payload = std::move(arguments), .headers = {}, .success_callback = 1,
                .error_callback = 2, .caller = std::move(caller), .webview = std::make_shared<FakeWebview>(),
                .deliver = deliveries.function() });
        EXPECT_EQ(deliveries.list.size(), 1u);
        return deliveries.list.empty() ? "none" : page_view(deliveries.list[0].answer);
    }

    // Members initialise in declaration order, and dispatch is declared last because it refers to
    // key, context.permission_gate, lock, plugins and handler, which must already exist.
    shoji::AppContext context = tolvan::build_app_context();
    std::string key = "ABCDEFGHIJ0123456789";
    std::mutex lock;
    shoji::PluginList plugins;
    // The same application handler that the direct tests call.
    shoji::CommandHandler handler = tolvan::dispatch_command;
    shoji::DispatchContext dispatch { key, context.permission_gate, lock, plugins, handler, nullptr };
};

// Application commands pass the gate from any caller. Plugin commands pass only when granted to
// the calling origin, and a granted plugin command still needs its plugin in the list.
TEST(DispatchCommand, ThroughTheRealGateApplicationCommandsPassAndUngrantedPluginCommandsDoNot)
{
    RealGate gate;
    EXPECT_EQ(gate.call("greet", { { "name", "Ada" } }), "ok:" + shoji::encode_json_text("Hello, Ada" + closing));
    // A remote caller still reaches the application command greet.
    EXPECT_EQ(gate.call("greet", { { "name", "Ada" } }, "https://example.com"), "ok:" + shoji::encode_json_text("Hello, Ada" + closing));
    // The gate lets the name through, the handler declines it, and the request is answered "not
    // found" rather than left unanswered.
    EXPECT_EQ(gate.call("Greet", { { "name", "Ada" } }), error_view("Command Greet not found"));
    // Ungranted plugin commands and near-misses of granted names, differing in case or by a
    // trailing space, are refused by the ACL.
    for (auto const* refused : { "plugin:window|set_title", "plugin:shell|execute", "plugin:shell|spawn", "plugin:app|app_hide",
             "plugin:window|Title", "plugin:window|title ", "plugin:window|start_dragging", "plugin:webview|internal_toggle_devtools_x" })
        EXPECT_EQ(gate.call(refused, Json::object()), error_view(std::string("Command ") + refused + " not allowed by ACL"));
    // plugin:window|title is refused for a remote caller but, below, allowed for the app's own
    // origin.
    EXPECT_EQ(gate.call("plugin:window|title", Json::object(), "https://example.com"),
        error_view("Command plugin:window|title not allowed by ACL"));
    // Granted, but no plugin of that name is in this list.
    EXPECT_EQ(gate.call("plugin:window|title", Json::object()), error_view("Command title not found"));
}

}

namespace {

// The builder must carry exactly one plugin, named "shell", and dispatch_command itself as the
// command handler.
TEST(PrepareAppBuilder, HoldsOnlyTheLinkPluginAndDispatchCommand)
{
    auto builder = tolvan::prepare_app_builder();
    ASSERT_EQ(builder.plugins.size(), 1u);
    EXPECT_EQ(builder.plugins[0]->name(), "shell");
    // The plugin is not bound to any app until the run sets it up.
    EXPECT_EQ(builder.plugins[0]->app(), nullptr) << "nothing is set up before the run";
    // target<> gives the stored function pointer only when the std::function wraps exactly that
    // pointer type, and nullptr otherwise.
    auto const* handler = builder.command_handler.target<bool (*)(shoji::CommandRequest)>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(*handler, &tolvan::dispatch_command);

    // An application command other than greet is still declined.
    command_fixture::Deliveries deliveries;
    // The installed handler declines "hello" and delivers nothing.
    EXPECT_FALSE(builder.command_handler(command_fixture::request_to(deliveries, "hello", nlohmann::json::object())));
    EXPECT_TRUE(deliveries.list.empty());
}

}

namespace {

// A 4 MiB name with a quote at index 12345 must come back complete, with nothing cut off.
TEST(DispatchCommand, AHugeNameIsGreetedWhole)
{
    std::string name(4 * 1024 * 1024, 'x');
    name[12345] = '"';
    command_fixture::Deliveries deliveries;
    EXPECT_TRUE(tolvan::dispatch_command(command_fixture::request_to(deliveries, "greet", nlohmann::json { { "name", name } })));
    ASSERT_EQ(deliveries.list.size(), 1u);
    // std::get throws unless the answer is a JsonAnswer.
    auto const& json = std::get<shoji::JsonAnswer>(deliveries.list[0].answer).json_text;
    // Parsing the JSON text undoes the escaping of the quote, so the whole name can be compared
    // directly.
    EXPECT_EQ(nlohmann::json::parse(json).get<std::string>(), "Hello, " + name + "! You've been greeted from C++!");
}

}
