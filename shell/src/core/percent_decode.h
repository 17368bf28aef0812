#pragma once

#include <string>
#include <string_view>

namespace shoji {

// "%XY" becomes the byte XY; a "%" without two hex digits stays as it is.
std::string percent_decode(std::string_view text);

}
