/*
 * Checks the shell plugin's link opening. OpenCheck's pattern decides which targets may open. The
 * LinkPlugin fixture builds the plugin around a RecordingOpener, sets it up on a NullApp with the
 * given settings, and sends it commands. Tests cover settings validation, path and "with" argument
 * checks, program-name mapping, answers delivered from a worker thread, the system's error, the
 * open setting turned off, and other commands being declined. Answers are compared as page_view
 * strings, and each open is checked against what the opener recorded.
 */
#include "command_fixture.h"
#include "null_app.h"
#include "recording_opener.h"

#include "plugins/shell/open_check.h"

#include <shoji/shell_plugin.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace command_fixture;
using Json = nlohmann::json;

// The pattern as the refusal message quotes it: a lowercase scheme, at least one word character,
// then at least one more character.
std::string const regex_refusal
    = R"(Scoped command argument at position 0 was found, but failed regex validation ^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

TEST(OpenCheck, AcceptsAWordCharacterAndOneMoreAfterTheSchemesOnly)
{
    // The test stops with the creation error if the pattern cannot be built.
    auto check = shoji::OpenCheck::create();
    ASSERT_FALSE(check.is_error()) << check.error().display();
    struct Case {
        std::string target;
        bool opens;
    };
    std::vector<Case> const cases {
        { "https://example.com", true },
        { "https://ab", true },
        { "http://a_", true },
        { "mailto:ab", true },
        { "tel:12", true },
        { "https://a b", true },
        { "https://a\r", true },
        { "https://ab\n", true },
        { "https://_x", true },
        { "https://\xC3\xA9x", true },                 // é, a letter
        { "https://\xE6\x97\xA5\xE6\x9C\xAC", true },  // 日本
        { "https://\xCC\x81x", true },                 // U+0301, a combining mark
        { "https://\xE2\x80\xBFx", true },             // U+203F, connector punctuation
        { "https://\xD9\xA3x", true },                 // U+0663, an Arabic-Indic digit
        { "https://a", false },
        { "https://", false },
        { "https://a\n", false },
        { "https://a\nb", false },
        { "https://-x", false },
        { "https://\xE2\x80\x94x", false }, // U+2014, a dash
        { "tel:+4912345", false },
        { "HTTPS://ab", false },
        { "Mailto:ab", false },
        { "ftp://ab", false },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { " https://ab", false },
        { "https:/ab", false },
        { "", false },
        { "https://\xFF\xFF", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(check.value().matches(c.target), c.opens) << c.target;
}

struct LinkPlugin {
    // opener is declared before plugin, so it already exists when the initialiser passes it to the
    // plugin description.
    explicit LinkPlugin(Json settings = nullptr)
        : plugin(shoji::build_plugin(shoji::describe_link_plugin(opener)).release_value())
    {
        // The setup result is kept rather than asserted, so a test can inspect a refused setting.
        set_up = plugin->set_up(app, settings);
    }

    // The request is addressed as "plugin:shell|name", then its message command is set to the bare
    // name and given the app's state, which is how the plugin's handler receives it.
    bool handle(std::string command, shoji::CommandPayload arguments)
    {
        auto request = request_to(deliveries, "plugin:shell|" + command, std::move(arguments));
        request.message.command = command;
        request.message.state = app.state();
        return plugin->description().command_handler(std::move(request));
    }

    // Runs "open" and waits for its answer from the worker thread.
    std::string open(Json arguments)
    {
        EXPECT_TRUE(handle("open", std::move(arguments)));
        // take_first waits for a delivery, since open answers from another thread.
        auto answer = deliveries.take_first();
        return answer ? page_view(*answer) : "no answer";
    }

    // take hands over the opens recorded since the last take, written as the target alone or as
    // "target with program".
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    NullApp app;
    std::unique_ptr<shoji::Plugin> plugin;
    runtime::Result<void> set_up;
    Deliveries deliveries;
};

// The description must carry a page script that refers to "plugin:shell|open" and "_blank", a
// setup, no scheme handlers and no drop hook, and must build without error.
TEST(LinkPlugin, DescribesTheShellPluginWithItsLinkHookAndSetup)
{
    auto description = shoji::shell_plugin_init();
    EXPECT_EQ(description.name, "shell");
    ASSERT_TRUE(description.page_script.has_value());
    EXPECT_NE(description.page_script->find("plugin:shell|open"), std::string::npos);
    EXPECT_NE(description.page_script->find("_blank"), std::string::npos);
    EXPECT_TRUE(description.setup);
    EXPECT_TRUE(description.scheme_handlers.empty());
    EXPECT_FALSE(description.drop_hook);
    EXPECT_FALSE(shoji::build_plugin(std::move(description)).is_error());
}

TEST(LinkPlugin, SetupAcceptsOnlySettingsOfItsForm)
{
    // Null, an empty object and {"open": bool} are accepted; a number, a non-boolean "open" and an
    // array are refused.
    for (auto const& settings : { Json(nullptr), Json::parse(R"({"open": true})"), Json::parse(R"({"open": false})"), Json::object() })
        EXPECT_FALSE(LinkPlugin(settings).set_up.is_error()) << settings.dump();
    for (auto const& settings : { Json(5), Json::parse(R"({"open": "yes"})"), Json::array() })
        EXPECT_TRUE(LinkPlugin(settings).set_up.is_error()) << settings.dump();
}

TEST(LinkPlugin, OpenChecksTheTargetAndOpensWhatPasses)
{
    LinkPlugin link;
    struct Case {
        Json arguments;
        std::string received;
        std::string opened;
    };
    // "with" names are mapped: "Firefox" becomes firefox, "chrome" and "Google Chrome" become
    // google-chrome, "xdg-open" is kept, and null means no program. "sh" and "google-chrome"
    // itself are unknown. A refused path wins even when "with" is valid.
    std::vector<Case> const cases {
        { { { "path", "https://example.com/a?b#c" } }, "ok:null", "https://example.com/a?b#c" },
        { { { "path", "https://ab" } }, "ok:null", "https://ab" },
        { { { "path", "mailto:ada@example.com" } }, "ok:null", "mailto:ada@example.com" },
        { { { "path", "https://a" } }, error_view(regex_refusal), "" },
        { { { "path", "tel:+4912345" } }, error_view(regex_refusal), "" },
        { { { "path", "HTTPS://EXAMPLE.COM" } }, error_view(regex_refusal), "" },
        { { { "path", "https://a\n" }, { "with", "firefox" } }, error_view(regex_refusal), "" },
        // The opener reads C strings: what stands after a NUL would not be opened as checked.
        { { { "path", std::string("https://x.example/\0/../../bin/sh", 32) } }, error_view(regex_refusal), "" },
        { { { "path", "https://x.y" }, { "with", std::string("firefox\0sh", 10) } },
            error_view(std::string("invalid args `with` for command `open`: unknown program firefox\0sh", 66)), "" },
        { { { "path", "https://x.y" }, { "with", "Firefox" } }, "ok:null", "https://x.y with firefox" },
        { { { "path", "https://x.y" }, { "with", "chrome" } }, "ok:null", "https://x.y with google-chrome" },
        { { { "path", "https://x.y" }, { "with", "Google Chrome" } }, "ok:null", "https://x.y with google-chrome" },
        { { { "path", "https://x.y" }, { "with", "xdg-open" } }, "ok:null", "https://x.y with xdg-open" },
        { { { "path", "https://x.y" }, { "with", nullptr } }, "ok:null", "https://x.y" },
        { { { "path", "https://x.y" }, { "with", "sh" } }, error_view("invalid args `with` for command `open`: unknown program sh"), "" },
        { { { "path", "https://x.y" }, { "with", "google-chrome" } },
            error_view("invalid args `with` for command `open`: unknown program google-chrome"), "" },
        { { { "path", "https://x.y" }, { "with", 5 } },
            error_view("invalid args `with` for command `open`: invalid type: integer `5`, expected a borrowed string"), "" },
        { Json::object(), error_view("invalid args `path` for command `open`: command open missing required key path"), "" },
        { { { "path", true } },
            error_view("invalid args `path` for command `open`: invalid type: boolean `true`, expected a borrowed string"), "" },
    };
    // Each answer is checked, then the opener must have recorded exactly the expected open, or
    // none at all.
    for (auto const& c : cases) {
        EXPECT_EQ(link.open(c.arguments), c.received) << c.arguments.dump();
        EXPECT_EQ(link.opener->take(), c.opened.empty() ? std::vector<std::string> {} : std::vector<std::string> { c.opened })
            << c.arguments.dump();
    }
}

TEST(LinkPlugin, OpenAnswersFromAWorkerThreadAndReportsTheSystemsError)
{
    LinkPlugin link;
    // The opener's failure message comes back prefixed with "Scoped shell IO error: ".
    link.opener->fail_with("Operation not supported");
    EXPECT_EQ(link.open({ { "path", "https://example.com" } }), error_view("Scoped shell IO error: Operation not supported"));

    // A hand-built request whose responder records the answering thread; "x" fails the path check,
    // so even a refusal is checked for which thread answers.
    auto request = request_to(link.deliveries, "plugin:shell|open", Json { { "path", "x" } });
    auto responder = std::make_shared<shoji::Responder>();
    std::promise<std::thread::id> thread;
    responder->deliver = [&](shoji::CommandAnswer) {
        thread.set_value(std::this_thread::get_id());
    };
    request.channel.responder = responder;
    request.message.command = "open";
    request.message.state = link.app.state();
    EXPECT_TRUE(link.plugin->description().command_handler(std::move(request)));
    auto future = thread.get_future();
    // Waits at most five seconds, so a missing answer fails the test instead of hanging it.
    ASSERT_EQ(future.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    // The answer must come from a thread other than the test's own.
    EXPECT_NE(future.get(), std::this_thread::get_id());
}

TEST(LinkPlugin, OpenFailsWithABytesPayloadAndWithTheOpenSettingOff)
{
    LinkPlugin link;
    // A bytes payload is still taken, and answered with an error.
    EXPECT_TRUE(link.handle("open", shoji::Bytes { 'h' }));
    auto answer = link.deliveries.take_first();
    ASSERT_TRUE(answer);
    EXPECT_EQ(page_view(*answer),
        error_view("invalid args `path` for command `open`: command open expected a value for key path but the IPC call used a bytes payload"));

    // With open turned off, every open is refused and the opener is never called.
    LinkPlugin off(Json { { "open", false } });
    EXPECT_EQ(off.open({ { "path", "https://example.com" } }), error_view("the shell plugin's open setting is off"));
    EXPECT_TRUE(off.opener->take().empty());
}

// Settings without "open" leave it on, with the same check as no settings at all.
TEST(LinkPlugin, SettingsWithoutTheOpenKeyKeepOpenOnWithItsCheck)
{
    LinkPlugin link(Json::object());
    ASSERT_FALSE(link.set_up.is_error());
    EXPECT_EQ(link.open({ { "path", "https://example.com" } }), "ok:null");
    EXPECT_EQ(link.opener->take(), std::vector<std::string> { "https://example.com" });
    EXPECT_EQ(link.open({ { "path", "https://a" } }), error_view(regex_refusal));
    EXPECT_TRUE(link.opener->take().empty());
}

TEST(LinkPlugin, DeclinesEveryOtherCommandUnanswered)
{
    LinkPlugin link;
    // Other shell commands and near-misses of "open" return false.
    for (auto const* name : { "execute", "spawn", "stdin_write", "kill", "Open", "open ", "" })
        EXPECT_FALSE(link.handle(name, Json::object())) << name;
    // A zero wait confirms that none of them delivered anything.
    EXPECT_FALSE(link.deliveries.take_first(std::chrono::seconds(0)));
}

}
