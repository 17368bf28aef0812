#pragma once

#include <runtime/result.h>

#include <cstdint>
#include <span>
#include <vector>

namespace shoji {

// Decodes one complete Brotli stream through a 4,096-byte input and a 4,096-byte
// output buffer. Fails when the stream is corrupt, ends early or is followed by
// further bytes.
runtime::Result<std::vector<std::uint8_t>> decode_stored_asset(std::span<std::uint8_t const> stream);

}
