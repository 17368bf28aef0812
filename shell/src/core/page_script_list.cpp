/*
 * Builds the scripts a web view adds at document start, and the small generated scripts among
 * them. page_script_list appends the shell's scripts, the labels script, wrapped plugin scripts
 * and the global scripts in one fixed sequence, and the order of the returned vector is the order
 * the header gives.
 */
#include "page_script_list.h"

#include <nlohmann/json.hpp>

namespace shoji {

std::string wrap_plugin_page_script(std::string_view script)
{
    // Wrapping in an immediately invoked function keeps the plugin script's top-level declarations
    // local to that call.
    std::string wrapped = "(function () { ";
    wrapped.append(script);
    wrapped.append(" })();");
    return wrapped;
}

std::string labels_script(std::string_view window_label, std::string_view webview_label)
{
    // nlohmann::json escapes both labels and sorts keys, so window "main" and web view "w" give
    // {"currentWebview":{"label":"w","windowLabel":"main"},"currentWindow":{"label":"main"}}.
    nlohmann::json labels {
        { "currentWindow", { { "label", window_label } } },
        { "currentWebview", { { "windowLabel", window_label }, { "label", webview_label } } },
    };
    return "Object.defineProperty(window.__shoji_internal, \"metadata\", { value: Object.freeze("
        + labels.dump() + ") });";
}

std::string top_frame_key_script(std::string_view key)
{
    // dump() of a JSON string gives a quoted, escaped literal; configurable: true is what lets the
    // property be deleted later.
    return "Object.defineProperty(window.__shoji_internal, \"topFrameKey\", { value: " + nlohmann::json(key).dump()
        + ", configurable: true });";
}

std::vector<PageScript> page_script_list(ShellPageScripts const& shell, std::string_view labels,
    PluginList const& plugins, std::optional<GlobalPageScripts> const& global_scripts)
{
    std::vector<PageScript> scripts;
    // An empty view gets no entry, so a script the shell left unset adds nothing.
    auto add = [&](std::string_view script) {
        if (!script.empty())
            scripts.push_back({ std::string(script) });
    };
    add(shell.page_side_definitions);
    // Left for the media mend and the command-call script, which takes it away: without
    // one, the key would stay on the page.
    if (!shell.invocation_script.empty() && !shell.top_frame_key.empty())
        scripts.push_back({ top_frame_key_script(shell.top_frame_key), true, { std::string(top_frame_key_origin) + "/*" } });
    add(shell.media_mend);
    add(shell.invocation_script);
    add(labels);
    add(shell.core);
    // A plugin without a page_script adds nothing; the others keep their list order.
    for (auto const& plugin : plugins) {
        if (auto const& script = plugin->description().page_script)
            scripts.push_back({ wrap_plugin_page_script(*script) });
    }
    add(shell.drag_region);
    if (global_scripts) {
        for (auto script : global_scripts->scripts)
            add(script);
    }
    return scripts;
}

}
