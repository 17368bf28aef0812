#pragma once

#include <runtime/result.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace shoji {

// A name that stands in a page script's text where a JavaScript string literal goes;
// filling the script in puts `value` there, in double quotes.
struct ScriptPlaceholder {
    std::string_view name;
    std::string_view value;
};

// `script_template` with each of `placeholders` filled in. A template in which one of
// them does not stand exactly once cannot be filled in, nor can a value that would not
// stand between double quotes as it is (a quote, a backslash, a control character).
runtime::Result<std::string> fill_script_placeholders(std::string_view script_template,
    std::initializer_list<ScriptPlaceholder> placeholders);

}
