#pragma once

// Bounds-checked reads of fixed-size fields from a file's bytes, for the tests that
// take binary formats apart. A read past the end throws, so a short file fails the
// test instead of reading garbage.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_bytes {

using Bytes = std::span<std::uint8_t const>;

inline std::vector<std::uint8_t> read_file(std::string const& path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot open " + path);
    return { std::istreambuf_iterator<char>(stream), {} };
}

inline Bytes slice(Bytes bytes, std::size_t offset, std::size_t size)
{
    if (offset > bytes.size() || size > bytes.size() - offset)
        throw std::out_of_range("read of " + std::to_string(size) + " bytes at " + std::to_string(offset)
            + " past the end of " + std::to_string(bytes.size()));
    return bytes.subspan(offset, size);
}

inline std::uint64_t read_be(Bytes bytes, std::size_t offset, std::size_t size)
{
    std::uint64_t value = 0;
    for (auto byte : slice(bytes, offset, size))
        value = (value << 8) | byte;
    return value;
}

inline std::uint64_t read_le(Bytes bytes, std::size_t offset, std::size_t size)
{
    auto field = slice(bytes, offset, size);
    std::uint64_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = (value << 8) | field[i];
    return value;
}

}
