#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace shoji {

// Lower-cases the ASCII letters only. Unlike std::tolower it does not depend on the
// locale, which GTK sets from the user's environment.
constexpr char to_ascii_lowercase(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string to_ascii_lowercase(std::string_view text)
{
    std::string lowered(text);
    for (auto& c : lowered)
        c = to_ascii_lowercase(c);
    return lowered;
}

// Whether `a` and `b` are the same text but for the case of ASCII letters. Unlike
// strcasecmp it does not depend on the locale either: in a Turkish one, "I" and "i"
// differ there.
constexpr bool equal_ignoring_ascii_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, [](char x, char y) { return to_ascii_lowercase(x) == to_ascii_lowercase(y); });
}

}
