/*
 * Builds the command-call script from an embedded template in two steps.
 * invocation_script_template fills in the fixed names once and leaves the key's placeholder in
 * place. fill_invocation_script then puts in a key. Errors from fill_script_placeholders are
 * passed back to the caller.
 */
#include "invocation_script.h"

#include "embedded.h"
#include "scheme_names.h"
#include "script_placeholders.h"

SHOJI_EMBEDDED(shoji_js_command_call)

namespace shoji {

namespace {

// Each of these texts is looked for in the embedded script as it stands and replaced by the
// matching shell constant listed below.
constexpr std::string_view command_url_placeholder = "__SHOJI_COMMAND_URL__";
constexpr std::string_view message_channel_placeholder = "__SHOJI_MESSAGE_CHANNEL__";
constexpr std::string_view invoke_key_header_placeholder = "__SHOJI_INVOKE_KEY_HEADER__";
constexpr std::string_view success_callback_header_placeholder = "__SHOJI_CALLBACK_HEADER__";
constexpr std::string_view error_callback_header_placeholder = "__SHOJI_ERROR_HEADER__";
constexpr std::string_view response_status_header_placeholder = "__SHOJI_RESPONSE_HEADER__";

}

runtime::Result<std::string> invocation_script_template()
{
    // The invoke key's placeholder is not in this list, so it stays in the template for the second
    // step.
    return fill_script_placeholders(embedded_text(shoji_js_command_call_data, shoji_js_command_call_size),
        {
            { command_url_placeholder, command_url_prefix },
            { message_channel_placeholder, message_channel_name },
            { invoke_key_header_placeholder, invoke_key_header },
            { success_callback_header_placeholder, success_callback_header },
            { error_callback_header_placeholder, error_callback_header },
            { response_status_header_placeholder, response_status_header },
        });
}

runtime::Result<std::string> fill_invocation_script(std::string_view script_template, std::string_view key)
{
    // An empty template returns at once without filling, so it does not fail for lacking the key's
    // placeholder.
    if (script_template.empty())
        return std::string();
    // Z85 has neither quote nor backslash, so the key stands in a string literal as it is.
    return fill_script_placeholders(script_template, { { invoke_key_placeholder, key } });
}

runtime::Result<std::string> fill_invocation_script(std::string_view key)
{
    // If the template cannot be built, that error is returned and no key is filled in.
    auto script_template = TRY(invocation_script_template());
    return fill_invocation_script(script_template, key);
}

}
