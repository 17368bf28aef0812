#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace shoji {

// `text` quoted as a JSON string for a line on the standard error stream, at most its
// first `budget` bytes, so that a page's name or address of any size stays one short
// line. The cut falls between UTF-8 characters: a character that the budget would
// split is left out whole. A shortened text has " (shortened)" after its quote.
std::string quoted_log_text(std::string_view text, std::size_t budget);

}
