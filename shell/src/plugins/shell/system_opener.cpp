#include <shoji/shell_plugin.h>

#include <gio/gio.h>

#include <cstdlib>
#include <utility>

namespace shoji {

namespace {

using Names = std::vector<std::string>;

// The names among `names` that the environment lacks now.
Names unset_names(Names names)
{
    std::erase_if(names, [](std::string const& name) { return std::getenv(name.c_str()) != nullptr; });
    return names;
}

GStrv child_environment(Names const& left_out)
{
    GStrv environment = g_get_environ();
    for (auto const& name : left_out)
        environment = g_environ_unsetenv(environment, name.c_str());
    return environment;
}

GAppLaunchContext* child_launch_context(Names const& left_out)
{
    auto* context = g_app_launch_context_new();
    for (auto const& name : left_out)
        g_app_launch_context_unsetenv(context, name.c_str());
    return context;
}

// A started program gets the shell's environment less `left_out`, the names that the
// shell itself added.
class SystemLinkOpener final : public LinkOpener {
public:
    explicit SystemLinkOpener(Names left_out)
        : m_left_out(std::move(left_out))
    {
    }

    runtime::Result<void> open(std::string const& target, std::optional<std::string> const& program) override
    {
        g_autoptr(GError) error = nullptr;
        bool opened = false;
        if (program) {
            char* argv[] = { const_cast<char*>(program->c_str()), const_cast<char*>(target.c_str()), nullptr };
            g_auto(GStrv) environment = child_environment(m_left_out);
            // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself.
            opened = g_spawn_async(nullptr, argv, environment, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
        } else {
            g_autoptr(GAppLaunchContext) context = child_launch_context(m_left_out);
            opened = g_app_info_launch_default_for_uri(target.c_str(), context, &error);
        }
        if (opened)
            return {};
        std::string description = error ? error->message : "unknown error";
        return runtime::Error("Io(" + description + ")", description);
    }

private:
    // Fixed when made: the workers read it as they start programs.
    Names const m_left_out;
};

}

std::shared_ptr<LinkOpener> system_link_opener(std::vector<std::string> shell_only_names)
{
    return std::make_shared<SystemLinkOpener>(unset_names(std::move(shell_only_names)));
}

}
