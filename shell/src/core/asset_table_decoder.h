#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace shoji {

// Decodes one complete Brotli stream through a 4,096-byte input and a 4,096-byte
// output buffer. Nothing when the stream is corrupt, ends early or is followed by
// further bytes.
std::optional<std::vector<std::uint8_t>> decode_stored_asset(std::span<std::uint8_t const> stream);

}
