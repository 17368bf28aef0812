#include "shell_scripts.h"

#include "core/embedded.h"
#include "core/scheme_names.h"
#include "core/script_placeholders.h"

SHOJI_EMBEDDED(shoji_js_page_side)
SHOJI_EMBEDDED(shoji_js_media_mend)
SHOJI_EMBEDDED(shoji_js_core)
SHOJI_EMBEDDED(shoji_js_drag_region)

namespace shoji::gtk {

namespace {

// Where the media mend checks for an address on the page scheme: the scheme's name
// and the colon, as a parsed address's protocol has it.
constexpr std::string_view page_protocol_placeholder = "__SHOJI_PAGE_PROTOCOL__";
// The channel the media mend asks the window on before a media start.
constexpr std::string_view media_start_channel_placeholder = "__SHOJI_MEDIA_START_CHANNEL__";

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

}
