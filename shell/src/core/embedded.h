#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// Declares the bytes that tolvan_embed_file() linked in under `symbol`. A NUL byte
// follows the data, so texts can be handed to C functions as they stand.
#define SHOJI_EMBEDDED(symbol)                          \
    extern "C" const unsigned char symbol##_data[];     \
    extern "C" const std::uint64_t symbol##_size;

namespace shoji {

inline std::string_view embedded_text(unsigned char const* data, std::uint64_t size)
{
    return { reinterpret_cast<char const*>(data), static_cast<std::size_t>(size) };
}

}
