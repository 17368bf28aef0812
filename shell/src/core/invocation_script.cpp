#include "invocation_script.h"

#include "embedded.h"

SHOJI_EMBEDDED(shoji_js_command_call)

namespace shoji {

std::string_view invocation_script_template()
{
    return embedded_text(shoji_js_command_call_data, shoji_js_command_call_size);
}

runtime::Result<std::string> fill_invocation_script(std::string_view script_template, std::string_view key)
{
    if (script_template.empty())
        return std::string();
    auto at = script_template.find(invoke_key_placeholder);
    if (at == std::string_view::npos
        || script_template.find(invoke_key_placeholder, at + invoke_key_placeholder.size()) != std::string_view::npos)
        return runtime::Error::from_message("the command-call script needs exactly one invoke key placeholder");

    // Z85 has neither quote nor backslash, so the key stands in a string literal as it is.
    std::string script;
    script.reserve(script_template.size() + key.size() + 2);
    script.append(script_template.substr(0, at));
    script.append("\"").append(key).append("\"");
    script.append(script_template.substr(at + invoke_key_placeholder.size()));
    return script;
}

}
