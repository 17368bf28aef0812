/*
 * Reads headers by name in any letter case. It also pulls the media type out of every Content-Type
 * value: each value is split at commas, parameters and blanks are dropped, and a later part that
 * names a type replaces an earlier one.
 */
#include "header_lookup.h"

#include "ascii_case.h"

namespace shoji {

namespace {

std::string_view trim_blanks(std::string_view text)
{
    // Only spaces and tabs count as blanks, and an all-blank text gives "". For " a b\t", first is
    // 1 and the last non-blank is 3, so the result is "a b".
    auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A part such as "text/plain; charset=utf-8" as its type "text/plain", or "" when it
// names none.
std::string_view media_type_of(std::string_view part)
{
    // With no ';', find gives npos and substr keeps the whole part.
    auto type = trim_blanks(part.substr(0, part.find(';')));
    auto slash = type.find('/');
    // Rejects "/plain", "text" and "text/". A type needs text on both sides of its slash.
    if (slash == 0 || slash == std::string_view::npos || slash + 1 == type.size())
        return {};
    return type;
}

}

std::optional<std::string_view> find_header(Headers const& headers, std::string_view name)
{
    // The first matching header is the one taken, and any later headers with the same name are
    // ignored.
    for (auto const& [key, value] : headers)
        if (equal_ignoring_ascii_case(key, name))
            return value;
    return std::nullopt;
}

std::string content_media_type(Headers const& headers)
{
    std::string_view found;
    // Every header in the list is read in order, so a type in a later Content-Type header replaces
    // one from an earlier header.
    for (auto const& [name, value] : headers) {
        if (!equal_ignoring_ascii_case(name, content_type_header))
            continue;
        std::string_view rest = value;
        // For "text/html, junk, a/b", the first part sets "text/html". "junk" names no type, so
        // "text/html" stays. "a/b" then replaces it.
        while (true) {
            auto comma = rest.find(',');
            if (auto type = media_type_of(rest.substr(0, comma)); !type.empty())
                found = type;
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
    }
    // Lower-cased only at the end; "" stays "" when no part named a type.
    return to_ascii_lowercase(found);
}

}
