#pragma once

#include <string>
#include <string_view>

namespace shoji {

// `text` with every byte that does not belong to a well-formed UTF-8 sequence
// replaced by U+FFFD, one replacement a byte.
std::string replace_ill_formed_utf8(std::string_view text);

}
