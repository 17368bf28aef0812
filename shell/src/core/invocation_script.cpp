#include "invocation_script.h"

#include "embedded.h"
#include "scheme_names.h"
#include "script_placeholders.h"

SHOJI_EMBEDDED(shoji_js_command_call)

namespace shoji {

namespace {

constexpr std::string_view command_url_placeholder = "__SHOJI_COMMAND_URL__";

}

runtime::Result<std::string> invocation_script_template()
{
    return fill_script_placeholders(embedded_text(shoji_js_command_call_data, shoji_js_command_call_size),
        { { command_url_placeholder, command_url_prefix } });
}

runtime::Result<std::string> fill_invocation_script(std::string_view script_template, std::string_view key)
{
    if (script_template.empty())
        return std::string();
    // Z85 has neither quote nor backslash, so the key stands in a string literal as it is.
    return fill_script_placeholders(script_template, { { invoke_key_placeholder, key } });
}

runtime::Result<std::string> fill_invocation_script(std::string_view key)
{
    auto script_template = TRY(invocation_script_template());
    return fill_invocation_script(script_template, key);
}

}
