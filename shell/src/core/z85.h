#pragma once

#include <runtime/result.h>

#include <cstdint>
#include <span>
#include <string>

namespace shoji {

// Z85 (ZeroMQ RFC 32): every 4 bytes become 5 printable characters. The input's
// length must be a multiple of 4.
runtime::Result<std::string> encode_z85(std::span<std::uint8_t const> bytes);

}
