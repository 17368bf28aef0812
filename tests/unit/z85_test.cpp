/*
 * Tests encode_z85 and the two-argument fill_invocation_script. The encoder turns each four bytes
 * into five characters, so eight bytes give ten. It refuses any length that is not a multiple of
 * four, and empty input gives an empty string.
 */
#include "core/shell_scripts.h"
#include "core/z85.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Z85Case {
    std::vector<std::uint8_t> bytes;
    std::string encoded;
};

TEST(Z85, EncodesEveryGroupOfFourBytes)
{
    std::vector<Z85Case> const cases {
        { { 0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B }, "HelloWorld" }, // the RFC's test vector
        { { 0x00, 0x00, 0x00, 0x00 }, "00000" },
        { { 0xFF, 0xFF, 0xFF, 0xFF }, "%nSc0" },
        { { 0x01, 0x02, 0x03, 0x04 }, "0rJua" },
        { {}, "" },
    };
    for (auto const& c : cases) {
        auto encoded = shoji::encode_z85(c.bytes);
        ASSERT_FALSE(encoded.is_error()) << c.encoded;
        EXPECT_EQ(encoded.value(), c.encoded);
    }
}

TEST(Z85, RefusesLengthsThatAreNotAMultipleOfFour)
{
    // These lengths leave remainders of 1, 3, 1 and 1 after dividing by four.
    for (std::size_t length : { 1, 3, 5, 17 }) {
        std::vector<std::uint8_t> bytes(length, 0x42);
        EXPECT_TRUE(shoji::encode_z85(bytes).is_error()) << length;
    }
}

TEST(InvocationScript, PutsTheKeyInPlaceOfItsOnePlaceholder)
{
    auto filled = shoji::fill_invocation_script("const key = __SHOJI_INVOKE_KEY__; use(key);", "k3y");
    ASSERT_FALSE(filled.is_error());
    EXPECT_EQ(filled.value(), "const key = \"k3y\"; use(key);");

    // A non-empty template without the placeholder fails, as does one with it twice. An empty
    // template, checked below, yields an empty string.
    EXPECT_TRUE(shoji::fill_invocation_script("no placeholder", "k3y").is_error());
    EXPECT_TRUE(shoji::fill_invocation_script("__SHOJI_INVOKE_KEY__ __SHOJI_INVOKE_KEY__", "k3y").is_error());
    EXPECT_EQ(shoji::fill_invocation_script("", "k3y").value(), "");
}

}
