#include "link_plugin_state.h"

#include "core/command_tasks.h"
#include "core/embedded.h"
#include "core/web_process_environment.h"

#include <utility>

SHOJI_EMBEDDED(shoji_js_link_hook)

namespace shoji {

namespace {

// The open setting: null (no settings of its own) keeps it on, an object may switch
// it with a boolean "open"; anything else is not the plugin's settings.
runtime::Result<bool> read_open_setting(nlohmann::json const& settings)
{
    if (settings.is_null())
        return true;
    if (!settings.is_object())
        return runtime::Error::from_message("the shell plugin's settings are not an object");
    auto open = settings.find("open");
    if (open == settings.end())
        return true;
    if (!open->is_boolean())
        return runtime::Error::from_message("the shell plugin's setting \"open\" is not a boolean");
    return open->get<bool>();
}

bool handle_link_command(CommandRequest request)
{
    // The other commands of the plugin ("execute", "spawn", "stdin_write", "kill")
    // are never granted and not offered; without them the plugin starts no process,
    // so it has nothing to end at the exit and keeps the default event hook.
    if (request.message.command != "open")
        return false;
    auto state = request.message.state ? request.message.state->find<LinkPluginState>() : nullptr;
    if (!state) {
        reject_command(std::move(request.channel), "the shell plugin is not set up");
        return true;
    }
    spawn_command_task([state = std::move(state), request = std::move(request)]() mutable {
        run_open_command(*state, std::move(request));
    });
    return true;
}

}

PluginDescription describe_link_plugin(std::shared_ptr<LinkOpener> opener)
{
    auto description = describe_plugin("shell");
    description.page_script = std::string(embedded_text(shoji_js_link_hook_data, shoji_js_link_hook_size));
    description.command_handler = handle_link_command;
    description.setup = [opener = std::move(opener)](AppHandle& app, nlohmann::json const& settings) -> runtime::Result<void> {
        auto state = std::make_shared<LinkPluginState>();
        state->opener = opener;
        if (TRY(read_open_setting(settings)))
            state->open_check = TRY(OpenCheck::create());
        app.state()->manage(std::move(state));
        return {};
    };
    return description;
}

PluginDescription shell_plugin_init()
{
    return describe_link_plugin(system_link_opener(web_process_variable_names()));
}

}
