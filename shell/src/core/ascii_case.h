#pragma once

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

}
