#pragma once

// Headers read by name. Header names are case-insensitive and a page may spell one
// in any case, so the shell reads every header through these.

#include <shoji/command.h>

#include <optional>
#include <string_view>

namespace shoji {

// A response's content type is this header's, in the shell's answers and in a
// plugin's alike.
inline constexpr std::string_view content_type_header = "Content-Type";

// The value of the first header called `name`, whatever the case of its letters.
std::optional<std::string_view> find_header(Headers const& headers, std::string_view name);

}
