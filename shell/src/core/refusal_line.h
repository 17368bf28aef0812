#pragma once

// The line the window's navigation rule writes for each refusal.

#include <string>
#include <string_view>

namespace shoji {

// The line on the standard error stream for something the window refused: `what`
// (say "a download of") and the address, quoted and shortened.
std::string refusal_line(std::string_view what, std::string_view address);

}
