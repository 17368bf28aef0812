/*
 * Tests SemanticVersion parsing, printing and ordering, and the window-icon check on IconImage.
 * Parsing returns an error-or-value result: valid texts must print back unchanged, while invalid
 * ones give an error whose display mentions an invalid semantic version. Ordering follows
 * pre-release precedence and ignores build metadata. Each icon case pairs a byte count and
 * dimensions with whether validate_window_icon accepts them.
 */
#include <shoji/icon.h>
#include <shoji/package.h>

#include <gtest/gtest.h>

#include <vector>

using shoji::SemanticVersion;

TEST(SemanticVersion, ParsesAndPrintsBack)
{
    // The last text is the largest 64-bit unsigned value, so a core number may span that full
    // range.
    for (char const* text : { "0.1.0", "1.2.3", "10.20.30", "1.0.0-alpha.1", "1.0.0+build.5", "1.0.0-rc.1+sha.abc",
             "18446744073709551615.0.0" }) {
        auto version = SemanticVersion::parse(text);
        ASSERT_FALSE(version.is_error()) << text;
        EXPECT_EQ(version.value().to_string(), text);
    }
    auto version = SemanticVersion::parse("0.1.0").release_value();
    EXPECT_EQ(version, (SemanticVersion { 0, 1, 0, "", "" }));
}

TEST(SemanticVersion, MalformedTextIsAnErrorValue)
{
    // Cases include leading zeros, empty pre-release identifiers, a non-ASCII letter, a leading
    // space, and one past the largest 64-bit value, which must be refused rather than wrapped.
    for (char const* text : { "", "0.1", "0.1.0.0", "01.1.0", "0.1.x", "0.1.0-", "0.1.0+", "0.1.0-01", "-1.0.0",
             "0.1.0-a..b", "0.1.0-ä", " 0.1.0", "18446744073709551616.0.0" }) {
        auto version = SemanticVersion::parse(text);
        EXPECT_TRUE(version.is_error()) << '"' << text << '"';
        if (version.is_error()) {
            EXPECT_NE(version.error().display().find("invalid semantic version"), std::string::npos);
        }
    }
}

TEST(SemanticVersion, ComparesByPrecedence)
{
    // Each is lower than the next.
    char const* ordered[] = { "1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
        "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.0.1", "1.1.0", "2.0.0" };
    for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
        auto lower = SemanticVersion::parse(ordered[i]).release_value();
        auto higher = SemanticVersion::parse(ordered[i + 1]).release_value();
        EXPECT_TRUE(lower < higher) << ordered[i] << " < " << ordered[i + 1];
    }
    auto a = SemanticVersion::parse("1.0.0+one").release_value();
    auto b = SemanticVersion::parse("1.0.0+two").release_value();
    // Compared with <=>, the two are equal despite different build texts.
    EXPECT_TRUE((a <=> b) == 0) << "build metadata takes no part in precedence";
}

TEST(IconImage, WindowIconValidation)
{
    // Each accepted case has bytes equal to width × height × 4, as 32 × 32 × 4 = 4096; one byte
    // short, four over, a zero side, or 4 × 2 with 16 bytes are refused.
    struct Case {
        std::size_t bytes;
        std::uint32_t width, height;
        bool valid;
    } const cases[] = {
        { 4096, 32, 32, true },
        { 4095, 32, 32, false },
        { 4100, 32, 32, false },
        { 0, 0, 32, false },
        { 0, 32, 0, false },
        { 16, 2, 2, true },
        { 16, 4, 2, false },
    };
    for (auto const& c : cases) {
        // The buffer is zero-filled in every case, so only its length and the dimensions vary.
        auto icon = shoji::IconImage::owning(std::vector<std::uint8_t>(c.bytes), c.width, c.height);
        EXPECT_EQ(!shoji::validate_window_icon(icon).is_error(), c.valid) << c.bytes << " bytes, " << c.width << "x" << c.height;
    }
}
