#pragma once

#include <shoji/command.h>
#include <shoji/state_store.h>
#include <shoji/webview.h>

#include <runtime/result.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shoji {

// The name the shell reserves for itself; no plugin may take it, nor "core".
inline constexpr std::string_view shell_name = "shoji";

// The application as plugins see it.
class AppHandle {
public:
    virtual ~AppHandle() = default;
    virtual std::shared_ptr<StateStore> state() = 0;
};

struct AppEvent {
    enum class Kind { Ready, ExitRequested, Exit };
    Kind kind { Kind::Ready };
    int exit_code { 0 };
};

struct PageLoadNotice {
    enum class Event { Started, Finished };
    Event event { Event::Started };
    std::string url;
};

// A request on a custom URI scheme, and its answer.
struct SchemeRequest {
    std::string url;
    std::string method;
    Headers headers;
    Bytes body;
};
struct SchemeResponse {
    int status { 200 };
    Headers headers;
    Bytes body;
};
using SchemeHandler = std::function<SchemeResponse(WebviewRef, SchemeRequest const&)>;

// Everything from which the shell builds one plugin. A fresh description (from
// describe_plugin) holds the defaults: no page script, a command handler that
// declines every request, no setup, filters and hooks that allow or do nothing, no
// scheme handlers, no drop hook.
struct PluginDescription {
    std::string name;
    std::optional<std::string> page_script;
    CommandHandler command_handler;
    // Run once while the application is built, with the plugin's settings (JSON null
    // when there are none).
    std::function<runtime::Result<void>(AppHandle&, nlohmann::json const& settings)> setup;
    std::function<bool(Webview&, std::string_view url)> navigation_filter;
    std::function<void(Webview&, PageLoadNotice const&)> page_load_hook;
    std::function<void(WindowRef)> window_ready_hook;
    std::function<void(WebviewRef)> webview_ready_hook;
    std::function<void(AppHandle&, AppEvent const&)> event_hook;
    std::map<std::string, SchemeHandler> scheme_handlers;
    std::function<void(AppHandle&)> drop_hook;
};

PluginDescription describe_plugin(std::string name);

// A plugin built from a description.
class Plugin {
public:
    explicit Plugin(PluginDescription description);
    ~Plugin();
    Plugin(Plugin const&) = delete;
    Plugin& operator=(Plugin const&) = delete;

    std::string_view name() const { return m_description.name; }
    PluginDescription& description() { return m_description; }
    PluginDescription const& description() const { return m_description; }

    // Runs the setup once; afterwards the plugin holds the application handle.
    runtime::Result<void> set_up(AppHandle& app, nlohmann::json const& settings);
    AppHandle* app() const { return m_app; }

private:
    PluginDescription m_description;
    AppHandle* m_app { nullptr };
};

using PluginList = std::vector<std::unique_ptr<Plugin>>;

// Refuses exactly the names "core" and "shoji" (whole name, byte for byte); the
// refusal's error holds a copy of the name.
runtime::Result<std::unique_ptr<Plugin>> build_plugin(PluginDescription description);

// Removes every listed plugin of the same name, then appends `plugin`.
void register_plugin(PluginList& list, std::unique_ptr<Plugin> plugin);

}
