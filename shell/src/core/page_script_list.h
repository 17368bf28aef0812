#pragma once

#include "scheme_names.h"

#include <shoji/page_scripts.h>
#include <shoji/plugin.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoji {

// The shell's own scripts, as the web view gets them at document start.
struct ShellPageScripts {
    std::string_view page_side_definitions;
    std::string media_mend;
    std::string_view invocation_script; // the builder's, with this run's key
    std::string_view top_frame_key;     // handed to the invocation script of the top-level document only
    std::string_view core;
    std::string_view drag_region;
};

// The only documents that are given the top-level document's key: the top-level
// documents of the page origin. A message-channel call that carries the key is
// theirs, whatever the web view shows at the time.
inline constexpr std::string_view top_frame_key_origin = page_origin;

// One script at document start: in every frame, or in the top-level document only;
// with an allow list, only in documents whose address matches one of its patterns.
struct PageScript {
    std::string source;
    bool top_frame_only { false };
    std::vector<std::string> allow_list {};
};

// A plugin's page script as it goes into a page.
std::string wrap_plugin_page_script(std::string_view script);

// The script that tells a page which window and web view it is in.
std::string labels_script(std::string_view window_label, std::string_view webview_label);

// The top-level document's script that leaves `key` for the command-call script,
// which takes it away before any script of the page runs.
std::string top_frame_key_script(std::string_view key);

// Every script a web view adds at document start, in this order: page-side
// definitions, the top frame's key (with a command-call script; in the top-level
// documents of `top_frame_key_origin` only), media mend, command-call script, labels, core script,
// each plugin's page script (wrapped, in list order), drag-region script, then the
// global page scripts. Empty scripts are left out.
std::vector<PageScript> page_script_list(ShellPageScripts const& shell, std::string_view labels,
    PluginList const& plugins, std::optional<GlobalPageScripts> const& global_scripts);

}
