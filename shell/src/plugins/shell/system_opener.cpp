#include <shoji/shell_plugin.h>

#include "core/web_process_environment.h"

#include <gio/gio.h>

namespace shoji {

namespace {

// A started program gets the shell's environment without what the shell added for
// its web process alone (a browser opened from a link keeps its JIT); a value that
// whoever started the program gave stays.
GStrv child_environment()
{
    GStrv environment = g_get_environ();
    for (auto const& name : web_process_only_variables())
        environment = g_environ_unsetenv(environment, name.c_str());
    return environment;
}

GAppLaunchContext* child_launch_context()
{
    auto* context = g_app_launch_context_new();
    for (auto const& name : web_process_only_variables())
        g_app_launch_context_unsetenv(context, name.c_str());
    return context;
}

class SystemLinkOpener final : public LinkOpener {
public:
    runtime::Result<void> open(std::string const& target, std::optional<std::string> const& program) override
    {
        g_autoptr(GError) error = nullptr;
        bool opened = false;
        if (program) {
            char* argv[] = { const_cast<char*>(program->c_str()), const_cast<char*>(target.c_str()), nullptr };
            g_auto(GStrv) environment = child_environment();
            // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself.
            opened = g_spawn_async(nullptr, argv, environment, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
        } else {
            g_autoptr(GAppLaunchContext) context = child_launch_context();
            opened = g_app_info_launch_default_for_uri(target.c_str(), context, &error);
        }
        if (opened)
            return {};
        std::string description = error ? error->message : "unknown error";
        return runtime::Error("Io(" + description + ")", description);
    }
};

}

std::shared_ptr<LinkOpener> system_link_opener()
{
    return std::make_shared<SystemLinkOpener>();
}

}
