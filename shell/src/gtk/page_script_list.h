#pragma once

#include <shoji/page_scripts.h>
#include <shoji/plugin.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoji::gtk {

// The shell's own scripts, as the web view gets them at document start.
struct ShellPageScripts {
    std::string_view page_side_definitions;
    std::string_view invocation_script; // the builder's, with this run's key
    std::string_view core;
    std::string_view drag_region;
};

// A plugin's page script as it goes into a page.
std::string wrap_plugin_page_script(std::string_view script);

// The script that tells a page which window and web view it is in.
std::string labels_script(std::string_view window_label, std::string_view webview_label);

// Every script a web view adds at document start, in this order: page-side
// definitions, command-call script, labels, core script, each plugin's page script
// (wrapped, in list order), drag-region script, then the global page scripts. Empty
// scripts are left out.
std::vector<std::string> page_script_list(ShellPageScripts const& shell, std::string_view labels,
    PluginList const& plugins, std::optional<GlobalPageScripts> const& global_scripts);

}
