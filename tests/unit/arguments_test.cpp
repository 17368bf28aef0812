/*
 * Exercises shoji::read_text_argument and shoji::read_optional_text_argument against a greet
 * message whose arguments change case by case. message_with builds the message. read and the
 * read_optional lambda call a reader with the key "name", no grants and an unset last field. Each
 * result becomes one comparable string: "text:" and the text, "none", or "error:" and the error's
 * JSON string. Expected errors are built from the shared prefix in wrapped, so each case lists
 * only what differs.
 */
#include <shoji/command.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;

shoji::CommandMessage message_with(shoji::CommandPayload arguments)
{
    shoji::CommandMessage message;
    message.command = "greet";
    message.arguments = std::move(arguments);
    return message;
}

// Json::parse throws on malformed text, so every literal given here must be valid JSON. A payload
// built this way is always the JSON alternative, never bytes.
shoji::CommandPayload json(char const* text) { return Json::parse(text); }

// The result as one text: "text:" and the text read, or "error:" and the error's text.
template<typename Result>
std::string outcome(Result const& result)
{
    if (result.is_error())
        return "error:" + result.error().value.template get<std::string>();
    return "";
}

std::string read(shoji::CommandPayload arguments, std::string_view key = "name")
{
    auto message = message_with(std::move(arguments));
    std::optional<std::vector<shoji::CommandGrant>> grants;
    auto result = shoji::read_text_argument({ "greet", key, message, grants, std::nullopt });
    if (!result.is_error())
        return "text:" + std::string(result.value());
    return outcome(result);
}

std::string const wrapped = "error:invalid args `name` for command `greet`: ";
std::string const missing = wrapped + "command greet missing required key name";
std::string invalid(std::string found) { return wrapped + "invalid type: " + found + ", expected a borrowed string"; }

TEST(ReadTextArgument, AnswersEachKindOfArgumentsWithItsTextOrError)
{
    struct Case {
        shoji::CommandPayload arguments;
        std::string expected;
    };
    // A key must match exactly, letter case and spaces included. A payload that is not a JSON
    // object reads as a missing key, and any bytes payload, even an empty one, gets the bytes
    // error. Every non-string JSON value is a type error. The case with an escaped null keeps that
    // byte: its length 9 counts "text:" (5), the two bytes before the null, the null itself and x.
    std::vector<Case> const cases {
        { json(R"({"name": "Ada"})"), "text:Ada" },
        { json(R"({"name": ""})"), "text:" },
        { json(R"({"name": "say \"hi\"\\"})"), "text:say \"hi\"\\" },
        { json(R"({"other": 1, "name": "Ada", "more": [1]})"), "text:Ada" },
        { json(R"({"name": "\u00e9\u0000x"})"), std::string("text:\xC3\xA9\0x", 9) },
        { shoji::Bytes { 'n', 'a', 'm', 'e' }, wrapped + "command greet expected a value for key name but the IPC call used a bytes payload" },
        { shoji::Bytes {}, wrapped + "command greet expected a value for key name but the IPC call used a bytes payload" },
        { json("{}"), missing },
        { json(R"({"Name": "Ada"})"), missing },
        { json(R"({"name ": "Ada"})"), missing },
        { json("null"), missing },
        { json(R"("name")"), missing },
        { json(R"(["Ada"])"), missing },
        { json("5"), missing },
        { json(R"({"name": null})"), invalid("null") },
        { json(R"({"name": 5})"), invalid("integer `5`") },
        { json(R"({"name": -5})"), invalid("integer `-5`") },
        { json(R"({"name": 18446744073709551615})"), invalid("integer `18446744073709551615`") },
        { json(R"({"name": 1.5})"), invalid("floating point `1.5`") },
        { json(R"({"name": 5.0})"), invalid("floating point `5.0`") },
        { json(R"({"name": -0.0})"), invalid("floating point `-0.0`") },
        { json(R"({"name": 1e300})"), invalid("floating point `1e+300`") },
        { json(R"({"name": 0.1})"), invalid("floating point `0.1`") },
        { json(R"({"name": true})"), invalid("boolean `true`") },
        { json(R"({"name": false})"), invalid("boolean `false`") },
        { json(R"({"name": ["Ada"]})"), invalid("sequence") },
        { json(R"({"name": {"first": "Ada"}})"), invalid("map") },
    };
    for (auto const& c : cases)
        EXPECT_EQ(read(c.arguments), c.expected) << (std::holds_alternative<Json>(c.arguments) ? std::get<Json>(c.arguments).dump() : "bytes");
}

TEST(ReadTextArgument, AnEmptyKeyIsTheFirstErrorWhateverThePayload)
{
    // The empty key is refused before the payload is examined, which is why a bytes payload gets
    // this error rather than the bytes error.
    std::string const unnamed = "error:invalid args `` for command `greet`: command greet has an argument with no name with a non-optional value";
    EXPECT_EQ(read(json(R"({"": "x"})"), ""), unnamed);
    EXPECT_EQ(read(shoji::Bytes { 1 }, ""), unnamed);
}

TEST(ReadTextArgument, TheTextIsBorrowedFromTheArguments)
{
    auto message = message_with(json(R"({"name": "Ada Lovelace"})"));
    std::optional<std::vector<shoji::CommandGrant>> grants;
    auto result = shoji::read_text_argument({ "greet", "name", message, grants, std::nullopt });
    // get_ref gives a reference to the string stored inside message, so equal data pointers prove
    // that the result views that storage rather than a copy. The message must therefore outlive
    // the text read from it.
    auto const& stored = std::get<Json>(message.arguments)["name"].get_ref<std::string const&>();
    EXPECT_EQ(result.value().data(), stored.data());
}

TEST(ReadOptionalTextArgument, AbsentOrNullGivesNoTextAndOtherErrorsStay)
{
    auto read_optional = [](shoji::CommandPayload arguments) -> std::string {
        auto message = message_with(std::move(arguments));
        std::optional<std::vector<shoji::CommandGrant>> grants;
        auto result = shoji::read_optional_text_argument({ "greet", "name", message, grants, std::nullopt });
        if (!result.is_error())
            return result.value() ? "text:" + std::string(*result.value()) : "none";
        return outcome(result);
    };
    EXPECT_EQ(read_optional(json("{}")), "none");
    EXPECT_EQ(read_optional(json(R"({"name": null})")), "none");
    // A top-level null counts as absent, like the empty object and an explicit null value. Type
    // errors and the bytes error come through unchanged, as in the required reader.
    EXPECT_EQ(read_optional(json("null")), "none");
    EXPECT_EQ(read_optional(json(R"({"name": "x"})")), "text:x");
    EXPECT_EQ(read_optional(json(R"({"name": 5})")), invalid("integer `5`"));
    EXPECT_EQ(read_optional(shoji::Bytes {}), wrapped + "command greet expected a value for key name but the IPC call used a bytes payload");
}

}
