#pragma once

#include <runtime/result.h>

#include <span>
#include <string_view>
#include <vector>

namespace assetgen {

enum class Content { Text, Binary };

// Text by the key's extension: pages, style sheets, scripts and other text formats.
Content content_for_key(std::string_view key);

// `plain` as one complete Brotli stream whose header declares a 22-bit window.
// Text is compressed in the encoder's text mode, which favours its static dictionary.
runtime::Result<std::vector<unsigned char>> compress(std::span<unsigned char const> plain, Content content);

}
