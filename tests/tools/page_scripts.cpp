// page-scripts: writes the shell's page scripts as a page of the window "main" gets
// them, filled in by the shell's own code with a given invoke key and top frame key,
// for the browser tests to load.
//
//     page-scripts FOLDER INVOKE_KEY TOP_FRAME_KEY
//
// Writes one file a script into FOLDER (page_side.js, top_frame_key.js, media_mend.js,
// command_call.js, labels.js, core.js, link_hook.js, drag_region.js, page_api.js,
// link_plugin_api.js) and page_scripts.json:
//   {"invoke_key": KEY, "top_frame_key": KEY, "in_order": [FILE...]}
// where "in_order" names the files in the order page_script_list gives the web view.

#include "core/page_script_list.h"
#include "core/shell_scripts.h"

#include <shoji/global_page_scripts.h>
#include <shoji/shell_plugin.h>

#include <runtime/result.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

struct NamedScript {
    std::string file;
    std::string source;
};

runtime::Result<void> write_file(std::filesystem::path const& path, std::string_view text)
{
    std::ofstream out(path, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
        return runtime::Error::from_message("cannot write " + path.string());
    return {};
}

runtime::Result<void> write_page_scripts(std::filesystem::path const& folder, std::string_view invoke_key,
    std::string_view top_frame_key)
{
    auto invocation_script = TRY(shoji::fill_invocation_script(invoke_key));
    auto shell = TRY(shoji::shell_page_scripts());
    shell.invocation_script = invocation_script;
    shell.top_frame_key = top_frame_key;
    auto labels = shoji::labels_script("main", "main");
    // The link plugin is the program's one plugin with a page script (the built-in
    // ones have none).
    shoji::PluginList plugins;
    shoji::register_plugin(plugins, TRY(shoji::build_plugin(shoji::shell_plugin_init())));
    auto global_scripts = shoji::shell_global_page_scripts();

    std::vector<NamedScript> named {
        { "page_side.js", std::string(shell.page_side_definitions) },
        { "top_frame_key.js", shoji::top_frame_key_script(top_frame_key) },
        { "media_mend.js", shell.media_mend },
        { "command_call.js", invocation_script },
        { "labels.js", labels },
        { "core.js", std::string(shell.core) },
        { "link_hook.js", shoji::wrap_plugin_page_script(*plugins.front()->description().page_script) },
        { "drag_region.js", std::string(shell.drag_region) },
        { "page_api.js", std::string(global_scripts.scripts[0]) },
        { "link_plugin_api.js", std::string(global_scripts.scripts[1]) },
    };

    nlohmann::json in_order = nlohmann::json::array();
    for (auto const& script : shoji::page_script_list(shell, labels, plugins, global_scripts)) {
        auto found = std::ranges::find(named, script.source, &NamedScript::source);
        if (found == named.end())
            return runtime::Error::from_message("a page script that has no file: " + script.source.substr(0, 80));
        in_order.push_back(found->file);
    }
    std::filesystem::create_directories(folder);
    for (auto const& script : named)
        TRY(write_file(folder / script.file, script.source));
    nlohmann::json list { { "invoke_key", invoke_key }, { "top_frame_key", top_frame_key }, { "in_order", in_order } };
    return write_file(folder / "page_scripts.json", list.dump(2) + "\n");
}

}

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: page-scripts FOLDER INVOKE_KEY TOP_FRAME_KEY\n";
        return 2;
    }
    auto written = write_page_scripts(argv[1], argv[2], argv[3]);
    if (written.is_error()) {
        std::cerr << "page-scripts: " << written.error().display() << "\n";
        return 1;
    }
    return 0;
}
