#include "shell_scripts.h"

#include "embedded.h"
#include "scheme_names.h"
#include "script_placeholders.h"

SHOJI_EMBEDDED(shoji_js_page_side)
SHOJI_EMBEDDED(shoji_js_media_mend)
SHOJI_EMBEDDED(shoji_js_command_call)
SHOJI_EMBEDDED(shoji_js_core)
SHOJI_EMBEDDED(shoji_js_drag_region)

namespace shoji {

namespace {

// Where the media mend checks for an address on the page scheme: the scheme's name
// and the colon, as a parsed address's protocol has it.
constexpr std::string_view page_protocol_placeholder = "__SHOJI_PAGE_PROTOCOL__";
// The channel the media mend asks the window on before a media start.
constexpr std::string_view media_start_channel_placeholder = "__SHOJI_MEDIA_START_CHANNEL__";

// The command-call script's names: where it sends calls and the headers they carry.
constexpr std::string_view command_url_placeholder = "__SHOJI_COMMAND_URL__";
constexpr std::string_view message_channel_placeholder = "__SHOJI_MESSAGE_CHANNEL__";
constexpr std::string_view invoke_key_header_placeholder = "__SHOJI_INVOKE_KEY_HEADER__";
constexpr std::string_view success_callback_header_placeholder = "__SHOJI_CALLBACK_HEADER__";
constexpr std::string_view error_callback_header_placeholder = "__SHOJI_ERROR_HEADER__";
constexpr std::string_view response_status_header_placeholder = "__SHOJI_RESPONSE_HEADER__";
// And the key, filled in last, with this run's.
constexpr std::string_view invoke_key_placeholder = "__SHOJI_INVOKE_KEY__";

runtime::Result<std::string> invocation_script_template()
{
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

}

runtime::Result<ShellPageScripts> shell_page_scripts()
{
    auto page_protocol = std::string(page_scheme) + ":";
    auto media_mend = TRY(fill_script_placeholders(embedded_text(shoji_js_media_mend_data, shoji_js_media_mend_size),
        { { page_protocol_placeholder, page_protocol }, { media_start_channel_placeholder, media_start_channel_name } }));
    return ShellPageScripts {
        .page_side_definitions = embedded_text(shoji_js_page_side_data, shoji_js_page_side_size),
        .media_mend = std::move(media_mend),
        .invocation_script = {},
        .top_frame_key = {},
        .core = embedded_text(shoji_js_core_data, shoji_js_core_size),
        .drag_region = embedded_text(shoji_js_drag_region_data, shoji_js_drag_region_size),
    };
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
