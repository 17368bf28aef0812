/*
 * Compiles and matches shell-style wildcard patterns through fnmatch(3). compile refuses a pattern
 * with a NUL byte or an unclosed bracket expression and keeps the text, and matches hands that
 * text and the candidate to fnmatch with no flags.
 */
#include <shoji/wildcard_pattern.h>

#include <fnmatch.h>

namespace shoji {

namespace {

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// fnmatch(3) treats an unclosed '[' as a literal; the matcher refuses such a pattern.
bool brackets_balanced(std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A backslash escapes the next character, so "\[" opens no class.
        if (pattern[i] == '\\') {
            ++i;
            continue;
        }
        if (pattern[i] != '[')
            continue;
        std::size_t j = i + 1;
        // After an optional '!' or '^', a leading ']' is a member of the class: "[]a]" closes at
        // its second ']'.
        if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^'))
            ++j;
        if (j < pattern.size() && pattern[j] == ']')
            ++j;
        while (j < pattern.size() && pattern[j] != ']')
            ++j;
        // "a[bc" reaches the end without a ']' and is refused.
        if (j >= pattern.size())
            return false;
        i = j;
    }
    return true;
}

}

runtime::Result<WildcardPattern> WildcardPattern::compile(std::string_view text)
{
    if (has_nul(text))
        return runtime::Error("PatternError { pos: " + std::to_string(text.find('\0')) + ", msg: \"NUL in pattern\" }",
            "wildcard pattern holds a NUL byte");
    if (!brackets_balanced(text))
        return runtime::Error("PatternError { msg: \"unclosed character class\" }", "wildcard pattern has an unclosed character class");
    return WildcardPattern(std::string(text));
}

bool WildcardPattern::matches(std::string_view text) const
{
    // A C string stops at a NUL, so text holding one never matches rather than being cut short.
    if (has_nul(text))
        return false;
    // With no flags, '*' also matches '/' and a leading '.'.
    return ::fnmatch(m_text.c_str(), std::string(text).c_str(), 0) == 0;
}

}
