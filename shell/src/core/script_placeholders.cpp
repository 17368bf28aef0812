/*
 * Puts quoted string values in place of named placeholders in a script template. Each placeholder
 * is first found and checked to stand once with a value that needs no escaping; the places are
 * then sorted by position and the template is copied in one pass.
 */
#include "script_placeholders.h"

#include <algorithm>
#include <vector>

namespace shoji {

namespace {

bool stands_between_quotes(std::string_view value)
{
    // A double quote, a backslash or a byte below 0x20 would end or break a double-quoted literal;
    // single quotes pass.
    return std::ranges::none_of(value, [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
}

}

runtime::Result<std::string> fill_script_placeholders(std::string_view script_template,
    std::initializer_list<ScriptPlaceholder> placeholders)
{
    struct Place {
        std::size_t at;
        ScriptPlaceholder const* placeholder;
    };
    std::vector<Place> places;
    for (auto const& placeholder : placeholders) {
        auto at = script_template.find(placeholder.name);
        // A second occurrence is refused too, e.g. "__K__" in "a __K__ b __K__".
        if (at == std::string_view::npos
            || script_template.find(placeholder.name, at + placeholder.name.size()) != std::string_view::npos)
            return runtime::Error::from_message("the page script needs exactly one placeholder " + std::string(placeholder.name));
        if (!stands_between_quotes(placeholder.value))
            return runtime::Error::from_message("the value for " + std::string(placeholder.name)
                + " cannot stand in a string literal as it is");
        places.push_back({ at, &placeholder });
    }
    // Sorting allows one forward pass; for names "AB" and "BC" in "ABC", "AB" ends at 2 while "BC"
    // starts at 1, which the check below catches.
    std::ranges::sort(places, {}, &Place::at);

    std::string script;
    std::size_t from = 0;
    for (auto const& [at, placeholder] : places) {
        if (at < from)
            return runtime::Error::from_message("the placeholders of the page script overlap");
        script.append(script_template.substr(from, at - from));
        // The value goes in unescaped, which stands_between_quotes allowed above.
        script.append("\"").append(placeholder->value).append("\"");
        from = at + placeholder->name.size();
    }
    script.append(script_template.substr(from));
    return script;
}

}
