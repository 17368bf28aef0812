#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace shoji {

// The content type that a file's leading bytes show, by the WHATWG MIME Sniffing
// patterns for HTML, byte-order marks (text/plain), images and audio or video; Ogg is
// given as "audio/ogg". Nothing when no pattern matches.
std::optional<std::string_view> sniff_content_type(std::span<std::uint8_t const> bytes);

}
