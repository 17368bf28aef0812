#pragma once

#include <runtime/result.h>

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace shoji {

// A Semantic Versioning 2.0.0 version.
struct SemanticVersion {
    std::uint64_t major { 0 };
    std::uint64_t minor { 0 };
    std::uint64_t patch { 0 };
    std::string pre_release;    // dot-separated identifiers, empty when absent
    std::string build_metadata; // dot-separated identifiers, empty when absent

    // A malformed text is an error value.
    static runtime::Result<SemanticVersion> parse(std::string_view text);
    std::string to_string() const;

    // Precedence order; build metadata does not take part.
    std::strong_ordering operator<=>(SemanticVersion const&) const;
    // Equality as values (build metadata included).
    bool operator==(SemanticVersion const&) const = default;
};

struct PackageIdentity {
    std::string name;
    SemanticVersion version;
    std::string_view authors;      // constant text of the program image
    std::string_view description;  // constant text of the program image
    std::string_view library_name; // constant text of the program image

    bool operator==(PackageIdentity const&) const = default;
};

}
