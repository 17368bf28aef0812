#pragma once

// The URI schemes the shell registers with the web view, named here and nowhere
// else: pages come from the page scheme, command calls go to the command scheme. The
// page scripts get them filled in with the invoke key (invocation_script.h).

#include "page_serving.h"

#include <string_view>

namespace shoji {

inline constexpr std::string_view page_scheme = "shoji";
inline constexpr std::string_view command_scheme = "shoji-ipc";
// The page posts each call to this address followed by the percent-encoded name. The
// name is the query: a path would lose "." and ".." to the address parser.
inline constexpr std::string_view command_url_prefix = "shoji-ipc://localhost/?";

// Addresses spelled out in full stay on the schemes above.
static_assert(command_url_prefix.starts_with(command_scheme) && command_url_prefix.substr(command_scheme.size()).starts_with("://"));
static_assert(page_origin.starts_with(page_scheme) && page_origin.substr(page_scheme.size()) == "://localhost");

}
