/*
 * Creates plugins from descriptions and keeps the plugin list. describe_plugin gives every hook a
 * default, build_plugin refuses reserved names, set_up runs the setup hook once and records the
 * app, and the destructor runs the drop hook only for a plugin that was set up.
 */
#include <shoji/plugin.h>

#include <algorithm>

namespace shoji {

PluginDescription describe_plugin(std::string name)
{
    PluginDescription description;
    description.name = std::move(name);
    // setup and drop_hook get no default and are checked before each use.
    description.command_handler = [](CommandRequest) { return false; };
    description.navigation_filter = [](Webview&, std::string_view) { return true; };
    description.page_load_hook = [](Webview&, PageLoadNotice const&) { };
    description.window_ready_hook = [](WindowRef) { };
    description.webview_ready_hook = [](WebviewRef) { };
    description.event_hook = [](AppHandle&, AppEvent const&) { };
    return description;
}

Plugin::Plugin(PluginDescription description)
    : m_description(std::move(description))
{
}

Plugin::~Plugin()
{
    // m_app is set only after a successful setup, so a plugin that was never set up gets no drop
    // hook.
    if (m_app && m_description.drop_hook)
        m_description.drop_hook(*m_app);
}

runtime::Result<void> Plugin::set_up(AppHandle& app, nlohmann::json const& settings)
{
    // A second call succeeds without running setup again, and its settings are ignored.
    if (m_app)
        return {};
    // On failure TRY returns the error before m_app is set, so set_up can be called again.
    if (m_description.setup)
        TRY(m_description.setup(app, settings));
    m_app = &app;
    return {};
}

runtime::Result<std::unique_ptr<Plugin>> build_plugin(PluginDescription description)
{
    if (description.name == "core" || description.name == shell_name) {
        auto const& name = description.name;
        return runtime::Error("ReservedName(\"" + name + "\")", "the plugin name \"" + name + "\" is reserved");
    }
    return std::make_unique<Plugin>(std::move(description));
}

void register_plugin(PluginList& list, std::unique_ptr<Plugin> plugin)
{
    // A plugin of the same name is replaced, and the new one goes to the end, not to the old one's
    // place.
    std::erase_if(list, [&](auto const& listed) { return listed->name() == plugin->name(); });
    list.push_back(std::move(plugin));
}

}
