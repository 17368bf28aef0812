/*
 * Holds a wildcard pattern as its text. Only compile, which returns a Result, can make one, and
 * matches tests a whole text against it.
 */
#pragma once

#include <runtime/result.h>

#include <string>
#include <string_view>
#include <utility>

namespace shoji {

// A file-name-style wildcard pattern ('*', '?', '[...]'), matched against the whole
// text, case-sensitively.
class WildcardPattern {
public:
    static runtime::Result<WildcardPattern> compile(std::string_view text);

    bool matches(std::string_view text) const;
    std::string const& text() const { return m_text; }
    // Two patterns are equal exactly when their texts are equal.
    bool operator==(WildcardPattern const&) const = default;

private:
    explicit WildcardPattern(std::string text)
        : m_text(std::move(text))
    {
    }
    std::string m_text;
};

}
