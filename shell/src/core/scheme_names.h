#pragma once

// The names the shell and its page scripts must agree on, named here and nowhere
// else: the URI schemes the shell registers with the web view (pages come from the
// page scheme, at the page origin; command calls go to the command scheme), the
// headers of a call and its answer, and the fallback message channel. The page
// scripts get them filled in with the invoke key (invocation_script.h).

#include <string_view>

namespace shoji {

inline constexpr std::string_view page_scheme = "shoji";
inline constexpr std::string_view command_scheme = "shoji-ipc";
// The origin of the pages, allowed by every answer built from the assets.
inline constexpr std::string_view page_origin = "shoji://localhost";
// The page posts each call to this address followed by the percent-encoded name. The
// name is the query: a path would lose "." and ".." to the address parser.
inline constexpr std::string_view command_url_prefix = "shoji-ipc://localhost/?";

inline constexpr std::string_view invoke_key_header = "Shoji-Invoke-Key";
inline constexpr std::string_view success_callback_header = "Shoji-Callback";
inline constexpr std::string_view error_callback_header = "Shoji-Error";
inline constexpr std::string_view response_status_header = "Shoji-Response";

inline constexpr std::string_view message_channel_name = "shojiIpc";
// The top-level page asks the window over this channel before a media start, and
// tells it once the start is over (gtk/media_start_hold.h).
inline constexpr std::string_view media_start_channel_name = "shojiMediaStarts";

// Addresses spelled out in full stay on the schemes above.
static_assert(command_url_prefix.starts_with(command_scheme) && command_url_prefix.substr(command_scheme.size()).starts_with("://"));
static_assert(page_origin.starts_with(page_scheme) && page_origin.substr(page_scheme.size()) == "://localhost");

}
