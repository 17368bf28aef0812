#pragma once

#include <shoji/assets.h>
#include <shoji/plugin.h>

#include <string_view>

namespace shoji {

// The page scheme's answer to a request for `path` (as the web view gives it).
SchemeResponse answer_page_path(std::string_view path, AssetSource const* assets);

}
