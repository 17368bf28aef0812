#include <shoji/command.h>

#include <charconv>
#include <string>

namespace shoji {

namespace {

using Json = nlohmann::json;

// The shortest decimal form that reads back to the same double, always with a
// fraction or an exponent, so that 5.0 stays "5.0" and never reads as an integer.
std::string render_floating_point(double value)
{
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, error == std::errc() ? end : buffer);
    if (text.find_first_of(".eEn") == std::string::npos) // "n": inf and nan have no fraction to add
        text += ".0";
    return text;
}

// How the invalid-type error names the value it found.
std::string describe_found_value(Json const& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Json::value_t::number_integer:
        return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Json::value_t::number_unsigned:
        return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Json::value_t::number_float:
        return "floating point `" + render_floating_point(value.get<double>()) + "`";
    case Json::value_t::array:
    case Json::value_t::binary:
        return "sequence";
    case Json::value_t::object:
        return "map";
    case Json::value_t::string:
    case Json::value_t::discarded:
        break;
    }
    return "unit";
}

// Why the lookup of `query.key` found no value.
struct NoValue {
    std::string reason;
    bool key_missing { false }; // the reason is the missing-key error, which an optional argument takes for absence
};

runtime::Result<Json const*, NoValue> look_up(ArgumentQuery const& query)
{
    auto format = [&](std::initializer_list<std::string_view> pieces) {
        return format_text(pieces, { query.command, query.key });
    };
    if (query.key.empty())
        return NoValue { format_text({ "command ", " has an argument with no name with a non-optional value" }, { query.command }) };
    if (std::holds_alternative<Bytes>(query.message.arguments))
        return NoValue { format({ "command ", " expected a value for key ", " but the IPC call used a bytes payload" }) };
    auto const& arguments = std::get<Json>(query.message.arguments);
    if (arguments.is_object()) {
        // find() compares whole keys byte for byte.
        auto found = arguments.find(query.key);
        if (found != arguments.end())
            return &*found;
    }
    return NoValue { format({ "command ", " missing required key ", "" }), true };
}

std::string invalid_type_reason(Json const& value)
{
    return format_text({ "invalid type: ", ", expected a borrowed string" }, { describe_found_value(value) });
}

// The text of a JSON string, borrowed from it; any other value is the invalid-type error.
runtime::Result<std::string_view, CommandError> text_of(ArgumentQuery const& query, Json const& value)
{
    if (!value.is_string())
        return argument_error(query, invalid_type_reason(value));
    return std::string_view(value.get_ref<std::string const&>());
}

}

CommandError argument_error(ArgumentQuery const& query, std::string_view reason)
{
    return CommandError::from_text(
        format_text({ "invalid args `", "` for command `", "`: ", "" }, { query.key, query.command, reason }));
}

runtime::Result<std::string_view, CommandError> read_text_argument(ArgumentQuery const& query)
{
    auto value = look_up(query);
    if (value.is_error())
        return argument_error(query, value.error().reason);
    return text_of(query, *value.value());
}

runtime::Result<std::optional<std::string_view>, CommandError> read_optional_text_argument(ArgumentQuery const& query)
{
    auto value = look_up(query);
    if (value.is_error() && value.error().key_missing)
        return std::optional<std::string_view>();
    if (value.is_error())
        return argument_error(query, value.error().reason);
    if (value.value()->is_null())
        return std::optional<std::string_view>();
    return std::optional(TRY(text_of(query, *value.value())));
}

}
