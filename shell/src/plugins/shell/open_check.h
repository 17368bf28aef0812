#pragma once

#include <runtime/result.h>

#include <memory>
#include <string_view>

namespace shoji {

// The open command's check as written in its error text.
inline constexpr std::string_view open_check_pattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// The compiled open check. A word character is a Unicode letter, mark, decimal digit
// or connector punctuation; "." is any character but a line feed.
class OpenCheck {
public:
    static runtime::Result<OpenCheck> create();

    // Whether `target` matches from its first character. Text that is not UTF-8
    // does not match.
    bool matches(std::string_view target) const;

private:
    explicit OpenCheck(std::shared_ptr<void> code)
        : m_code(std::move(code))
    {
    }
    std::shared_ptr<void> m_code; // the compiled pcre2_code
};

}
