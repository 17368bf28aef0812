#pragma once

// Headers read by name. Header names are case-insensitive and a page may spell one
// in any case, so the shell reads every header through these.

#include <shoji/command.h>

#include <optional>
#include <string>
#include <string_view>

namespace shoji {

// A response's content type is this header's, in the shell's answers and in a
// plugin's alike.
inline constexpr std::string_view content_type_header = "Content-Type";

// The value of the first header called `name`, whatever the case of its letters.
std::optional<std::string_view> find_header(Headers const& headers, std::string_view name);

// The media type that the headers' "Content-Type" gives, without parameters and
// lower-cased; "" when none is given. Read as fetch reads a content type: every value
// of the header in any spelling, in order, split at commas, and the last part that
// names a type wins. A call's own content type is set by the page script after the
// page's extra headers, and the engine joins a page's "content-type" of any spelling
// with it, so the script's is the one read.
std::string content_media_type(Headers const& headers);

}
