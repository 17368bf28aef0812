/*
 * Gives the two scripts that are linked into the program as views over their embedded bytes, with
 * the page API first and the link plugin API second.
 */
#include <shoji/global_page_scripts.h>

#include "embedded.h"

#include <array>

SHOJI_EMBEDDED(shoji_js_page_api)
SHOJI_EMBEDDED(shoji_js_link_plugin_api)

namespace shoji {

GlobalPageScripts shell_global_page_scripts()
{
    // The array is static, so it is built on the first call and lasts for the whole program.
    static std::array<std::string_view, 2> const scripts {
        embedded_text(shoji_js_page_api_data, shoji_js_page_api_size),
        embedded_text(shoji_js_link_plugin_api_data, shoji_js_link_plugin_api_size),
    };
    return GlobalPageScripts { scripts };
}

}
