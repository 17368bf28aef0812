/*
 * Encodes bytes as Z85 text. Each 4-byte group is read big-endian and becomes five characters from
 * the 85-character alphabet, most significant digit first.
 */
#include "z85.h"

#include <string_view>

namespace shoji {

namespace {
constexpr std::string_view z85_alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

runtime::Result<std::string> encode_z85(std::span<std::uint8_t const> bytes)
{
    if (bytes.size() % 4 != 0)
        return runtime::Error::from_message("Z85 input length " + std::to_string(bytes.size()) + " is not a multiple of 4");

    std::string encoded;
    // Exactly five characters come from every four bytes, so one reservation covers the output.
    encoded.reserve(bytes.size() / 4 * 5);
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        std::uint32_t value = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16
            | std::uint32_t(bytes[at + 2]) << 8 | std::uint32_t(bytes[at + 3]);
        char group[5];
        // Filling from the last slot backward puts the highest base-85 digit first; a value of 85
        // gives digits 0,0,0,1,0.
        for (int digit = 4; digit >= 0; --digit) {
            group[digit] = z85_alphabet[value % 85];
            value /= 85;
        }
        encoded.append(group, 5);
    }
    return encoded;
}

}
