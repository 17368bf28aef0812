#pragma once

#include <string_view>

namespace shoji {

// The content type for the extension of the path's last component, without regard
// to letter case; "application/octet-stream" when it is unknown or missing.
std::string_view content_type_for_extension(std::string_view path);

}
