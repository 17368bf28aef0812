#include "shell_scripts.h"

#include "core/embedded.h"

SHOJI_EMBEDDED(shoji_js_page_side)
SHOJI_EMBEDDED(shoji_js_core)
SHOJI_EMBEDDED(shoji_js_drag_region)

namespace shoji::gtk {

ShellPageScripts shell_page_scripts()
{
    return ShellPageScripts {
        .page_side_definitions = embedded_text(shoji_js_page_side_data, shoji_js_page_side_size),
        .invocation_script = {},
        .top_frame_key = {},
        .core = embedded_text(shoji_js_core_data, shoji_js_core_size),
        .drag_region = embedded_text(shoji_js_drag_region_data, shoji_js_drag_region_size),
    };
}

}
