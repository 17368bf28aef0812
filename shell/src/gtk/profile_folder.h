#pragma once

#include <runtime/result.h>

#include <optional>
#include <string>
#include <string_view>

namespace shoji::gtk {

// The web view's profile folder: the user's data folder (XDG_DATA_HOME, else
// ~/.local/share) joined with the application identifier, created with any missing
// parents (mode 0700). Nothing when the data folder cannot be determined.
runtime::Result<std::optional<std::string>> ensure_profile_folder(std::string_view identifier);

}
