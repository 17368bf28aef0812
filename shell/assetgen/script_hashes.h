#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

// The hash source of a script for a content-security policy:
// "'sha256-" + the standard base64 of the SHA-256 digest of `plain` + "'".
std::string sha256_source(std::span<unsigned char const> plain);

// Whether the file under `key` is a script that gets a global hash.
bool is_script_key(std::string_view key);

// Orders script keys by their names without regard to letter case.
bool script_order(std::string_view a, std::string_view b);

}
