/*
 * Parses, prints and orders semantic versions. parse takes the build metadata after the first '+',
 * then the pre-release after the first '-' of what remains, and then requires exactly three
 * decimal numbers. Ordering compares major, minor and patch, then the pre-release identifiers;
 * build metadata takes no part in it.
 */
#include <shoji/package.h>

#include <charconv>
#include <vector>

namespace shoji {

namespace {

using runtime::Error;

Error malformed(std::string_view text, std::string_view why)
{
    // Both texts carry the input and the reason, the first in a structured form and the second as
    // a readable message.
    return Error("SemVerError { text: \"" + std::string(text) + "\", reason: \"" + std::string(why) + "\" }",
        "invalid semantic version \"" + std::string(text) + "\": " + std::string(why));
}

bool is_digits(std::string_view s)
{
    // An empty text does not count as digits, so an empty identifier is never treated as numeric.
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

bool is_identifier_char(char c)
{
    // Only ASCII letters, digits and '-' are allowed.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// Empty parts are kept: "1..2" gives "1", "", "2", and "" gives one empty part. This is how the
// callers catch empty identifiers.
std::vector<std::string_view> split_dots(std::string_view s)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto dot = s.find('.');
        parts.push_back(s.substr(0, dot));
        if (dot == std::string_view::npos)
            return parts;
        s.remove_prefix(dot + 1);
    }
}

// Checks the dot-separated identifiers of a pre-release (numeric ones without
// leading zeros) or of build metadata.
bool valid_identifiers(std::string_view s, bool numeric_without_leading_zero)
{
    for (auto part : split_dots(s)) {
        if (part.empty())
            return false;
        for (char c : part)
            if (!is_identifier_char(c))
                return false;
        // In a pre-release, "01" is refused, while "0" and "0a" are accepted.
        if (numeric_without_leading_zero && is_digits(part) && part.size() > 1 && part[0] == '0')
            return false;
    }
    return true;
}

// When either side is empty, a.empty() <=> b.empty() decides. For "" against "rc", true <=> false
// is greater, so 1.0.0 is ranked above 1.0.0-rc.
std::strong_ordering compare_pre_release(std::string_view a, std::string_view b)
{
    // A version without pre-release has higher precedence than one with.
    if (a.empty() || b.empty())
        return a.empty() <=> b.empty();
    auto left = split_dots(a);
    auto right = split_dots(b);
    for (std::size_t i = 0; i < left.size() && i < right.size(); ++i) {
        bool left_numeric = is_digits(left[i]);
        bool right_numeric = is_digits(right[i]);
        if (left_numeric && right_numeric) {
            // Numeric identifiers have no leading zeros here, so the longer one is the larger
            // number. "10" is above "9" without converting either to an integer.
            if (left[i].size() != right[i].size())
                return left[i].size() <=> right[i].size();
            // With equal lengths, comparing characters gives the numeric order.
            if (auto c = left[i].compare(right[i]); c != 0)
                return c <=> 0;
        } else if (left_numeric != right_numeric) {
            // Numeric identifiers have lower precedence than alphanumeric ones.
            return left_numeric ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = left[i].compare(right[i]); c != 0) {
            // Alphanumeric identifiers are compared byte by byte, so "beta" comes before "rc" and
            // "Z" before "a".
            return c <=> 0;
        }
    }
    // When all shared identifiers are equal, the one with more identifiers is greater: "alpha"
    // comes before "alpha.1".
    return left.size() <=> right.size();
}

}

runtime::Result<SemanticVersion> SemanticVersion::parse(std::string_view text)
{
    std::string_view rest = text;
    SemanticVersion version;
    // '+' is split off first, so a '-' in the metadata, as in "1.0.0+build-5", is not taken as the
    // start of a pre-release.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        version.build_metadata = rest.substr(plus + 1);
        if (!valid_identifiers(version.build_metadata, false))
            return malformed(text, "invalid build metadata");
        rest = rest.substr(0, plus);
    }
    // Only the first '-' splits the text, so "1.0.0-x-y" has the pre-release "x-y".
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        version.pre_release = rest.substr(dash + 1);
        if (!valid_identifiers(version.pre_release, true))
            return malformed(text, "invalid pre-release");
        rest = rest.substr(0, dash);
    }
    auto numbers = split_dots(rest);
    if (numbers.size() != 3)
        return malformed(text, "expected major.minor.patch");
    // The pointers let one loop fill all three numbers in order.
    std::uint64_t* fields[] = { &version.major, &version.minor, &version.patch };
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = numbers[i];
        if (!is_digits(n))
            return malformed(text, "version number is not a decimal number");
        if (n.size() > 1 && n[0] == '0')
            return malformed(text, "version number has a leading zero");
        // A number too large for 64 bits fails in from_chars and is reported as out of range.
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), *fields[i]);
        if (ec != std::errc {} || end != n.data() + n.size())
            return malformed(text, "version number out of range");
    }
    return version;
}

std::string SemanticVersion::to_string() const
{
    std::string text = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    if (!pre_release.empty())
        text += "-" + pre_release;
    if (!build_metadata.empty())
        text += "+" + build_metadata;
    return text;
}

std::strong_ordering SemanticVersion::operator<=>(SemanticVersion const& other) const
{
    if (auto c = major <=> other.major; c != 0)
        return c;
    if (auto c = minor <=> other.minor; c != 0)
        return c;
    if (auto c = patch <=> other.patch; c != 0)
        return c;
    // Build metadata is never compared, so "1.0.0+a" and "1.0.0+b" order as equivalent.
    return compare_pre_release(pre_release, other.pre_release);
}

}
