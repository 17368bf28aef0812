#include "command_fixture.h"
#include "error_stream_capture.h"

#include <runtime/fatal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace command_fixture;
using Json = nlohmann::json;

TEST(EncodeJsonText, EscapesOnlyQuotesBackslashesAndControlCharacters)
{
    struct Case {
        std::string text;
        std::string json;
    };
    std::vector<Case> const cases {
        { "", R"("")" },
        { "Hello, Ada!", R"("Hello, Ada!")" },
        { "say \"hi\"", R"("say \"hi\"")" },
        { "C:\\path", R"("C:\\path")" },
        { "\b\t\n\f\r", R"("\b\t\n\f\r")" },
        { std::string("\0", 1), R"("\u0000")" },
        { "\x01\x0b\x0e\x1b\x1f", R"("\u0001\u000b\u000e\u001b\u001f")" },
        { "a/b\x7f", "\"a/b\x7f\"" },
        { "\xC3\xA9\xE6\x97\xA5\xE2\x80\xA8\xF0\x9F\x98\x80", "\"\xC3\xA9\xE6\x97\xA5\xE2\x80\xA8\xF0\x9F\x98\x80\"" },
        { "x\x1fy\tz", R"("x\u001fy\tz")" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(shoji::encode_json_text(c.text), c.json) << c.json;
        EXPECT_EQ(Json::parse(c.json).get<std::string>(), c.text) << c.json;
    }
}

TEST(EncodeJsonText, ReplacesEachMaximalIllFormedPartOfUtf8Once)
{
    std::string const replacement = "\xEF\xBF\xBD";
    struct Case {
        std::string text;
        std::string json;
    };
    std::vector<Case> const cases {
        { "\xFF", "\"" + replacement + "\"" },
        { "\x80x", "\"" + replacement + "x\"" },
        { "a\xC3", "\"a" + replacement + "\"" },
        { "\xE2\x82(", "\"" + replacement + "(\"" },           // a sequence cut short: one
        { "\xE2\x82\xE2\x82\xAC", "\"" + replacement + "\xE2\x82\xAC\"" }, // then a whole one
        { "\xC0\x80", "\"" + replacement + replacement + "\"" }, // overlong: never a sequence
        { "\xED\xA0\x80", "\"" + replacement + replacement + replacement + "\"" }, // a surrogate
        { "\xF4\x90\x80\x80", "\"" + replacement + replacement + replacement + replacement + "\"" }, // past U+10FFFF
        { "\"\x1f\xFF", "\"\\\"\\u001f" + replacement + "\"" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(shoji::encode_json_text(c.text), c.json) << c.json;
    EXPECT_EQ(shoji::encode_json_value(Json { { "k\xFF", Json::array({ "\xC3" }) } }),
        "{\"k" + replacement + "\":[\"" + replacement + "\"]}");
}

TEST(EncodeJsonValue, WritesEveryKindCompactlyWithTheSameStringEncoding)
{
    auto value = Json::parse(R"({"b": ["x\u001f/", 1, -2, 1.5, 5.0, true, null], "a": {}})");
    EXPECT_EQ(shoji::encode_json_value(value), R"({"a":{},"b":["x\u001f/",1,-2,1.5,5.0,true,null]})");
    EXPECT_EQ(shoji::encode_json_value(Json("\t")), R"("\t")");
}

TEST(FormatText, PutsOneArgumentBetweenEachTwoPieces)
{
    EXPECT_EQ(shoji::format_text({ "Command ", " not found" }, { "Greet" }), "Command Greet not found");
    EXPECT_EQ(shoji::format_text({ "", "" }, { "\"as is\"" }), "\"as is\"");
    EXPECT_EQ(shoji::format_text({ "only" }, {}), "only");
}

TEST(FormatText, PiecesThatDoNotFitTheArgumentsAreAFatalFailureInEveryBuild)
{
    ErrorStreamCapture report;
    auto failure = runtime::catch_failure([] { (void)shoji::format_text({ "Command ", " not found" }, {}); });
    report.take();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->message(), "format_text takes one piece more than it takes arguments");
}

TEST(AnswerCommand, EncodesTextsAndPassesErrorsOn)
{
    Deliveries deliveries;
    shoji::answer_command(channel_to(deliveries), std::string("Hello, \"Ada\"\x1f"));
    shoji::answer_command(channel_to(deliveries), shoji::CommandError::from_text("bad"));
    shoji::reject_command(channel_to(deliveries), "Command x not found");
    shoji::answer_json(channel_to(deliveries), Json { { "width", 1700 } });
    shoji::deliver_answer(channel_to(deliveries), shoji::BytesAnswer { { 1, 2, 3 } });

    std::vector<std::string> seen;
    for (auto const& delivery : deliveries.list)
        seen.push_back(page_view(delivery.answer));
    EXPECT_EQ(seen, (std::vector<std::string> { R"(ok:"Hello, \"Ada\"\u001f")", R"(error:"bad")", R"(error:"Command x not found")",
                        R"(ok:{"width":1700})", "bytes:3" }));
}

TEST(DeliverAnswer, HandsTheAnswerOverOnceAndEmptiesTheSharedSlot)
{
    Deliveries deliveries;
    auto channel = channel_to(deliveries, "plugin:shell|open");
    shoji::answer_command(channel, std::string("x"));
    ASSERT_EQ(deliveries.list.size(), 1u);
    EXPECT_EQ(page_view(deliveries.list[0].answer), R"(ok:"x")");
    EXPECT_FALSE(channel.responder->deliver.has_value());
}

TEST(DeliverAnswer, ASecondDeliveryThroughTheSameResponderIsFatal)
{
    Deliveries deliveries;
    auto channel = channel_to(deliveries);
    auto copy = channel;
    shoji::reject_command(copy, "first");
    ErrorStreamCapture report;
    try {
        shoji::reject_command(channel, "second");
        ADD_FAILURE() << "the second delivery went through";
    } catch (runtime::FatalFailure const& failure) {
        EXPECT_EQ(failure.message(), "resolver consumed");
    }
    EXPECT_NE(report.take().find("resolver consumed"), std::string::npos);
    EXPECT_EQ(deliveries.list.size(), 1u);
}

TEST(DeliverAnswer, ASecondAnswerFromInsideTheDeliveryIsFatalInsteadOfWaitingForItself)
{
    // On a thread of its own, so that a delivery still made under the responder's lock
    // shows as a thread that never finishes rather than as a test that never ends.
    auto outcome = std::make_shared<std::promise<std::string>>();
    auto finished = outcome->get_future();
    std::thread([outcome] {
        auto responder = std::make_shared<shoji::Responder>();
        shoji::AnswerChannel channel { std::make_shared<FakeWebview>(), "greet", responder, 1, 2 };
        auto deliveries = std::make_shared<int>(0);
        responder->deliver = [copy = channel, deliveries](shoji::CommandAnswer) mutable {
            ++*deliveries;
            shoji::reject_command(std::move(copy), "second");
        };
        ErrorStreamCapture capture;
        auto failure = runtime::catch_failure([&] { shoji::reject_command(std::move(channel), "first"); });
        auto const report = capture.take();
        outcome->set_value((failure ? failure->message() : "no failure") + " after " + std::to_string(*deliveries)
            + " delivery, reported: " + (report.find("resolver consumed") != std::string::npos ? "yes" : "no"));
    }).detach();
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the second answer waited for the first";
    EXPECT_EQ(finished.get(), "resolver consumed after 1 delivery, reported: yes");
}

}
