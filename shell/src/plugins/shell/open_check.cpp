#include "open_check.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>
#include <string>

namespace shoji {

namespace {

// PCRE2 leaves combining marks and connector punctuation other than "_" out of \w
// even with Unicode properties on, so the word character is spelled as the class of
// those Unicode categories.
constexpr std::string_view word = R"([\p{L}\p{M}\p{Nd}\p{Pc}])";

std::string compiled_pattern()
{
    std::string pattern(open_check_pattern);
    for (auto at = pattern.find(R"(\w)"); at != std::string::npos; at = pattern.find(R"(\w)", at + word.size()))
        pattern.replace(at, 2, word);
    return pattern;
}

std::string pcre2_message(int code)
{
    PCRE2_UCHAR buffer[256];
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0)
        return "error " + std::to_string(code);
    return reinterpret_cast<char const*>(buffer);
}

}

runtime::Result<OpenCheck> OpenCheck::create()
{
    auto pattern = compiled_pattern();
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), pcre2_compile_context_free);
    if (!context)
        return runtime::Error::from_message("no memory for the open check's compile context");
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);

    int error = 0;
    PCRE2_SIZE offset = 0;
    auto* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF, &error, &offset,
        context.get());
    if (!code)
        return runtime::Error("Regex(" + std::to_string(error) + ", offset " + std::to_string(offset) + ")",
            "the open check does not compile: " + pcre2_message(error));
    return OpenCheck(std::shared_ptr<void>(code, [](void* owned) { pcre2_code_free(static_cast<pcre2_code*>(owned)); }));
}

bool OpenCheck::matches(std::string_view target) const
{
    auto const* code = static_cast<pcre2_code const*>(m_code.get());
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> match(
        pcre2_match_data_create_from_pattern(code, nullptr), pcre2_match_data_free);
    if (!match)
        return false;
    // Invalid UTF-8 makes pcre2_match fail with an error code, which counts as no match.
    return pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(target.data()), target.size(), 0, 0, match.get(), nullptr) >= 0;
}

}
