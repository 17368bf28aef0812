#include <shoji/shell_plugin.h>

#include <gio/gio.h>

namespace shoji {

namespace {

class SystemLinkOpener final : public LinkOpener {
public:
    runtime::Result<void> open(std::string const& target, std::optional<std::string> const& program) override
    {
        g_autoptr(GError) error = nullptr;
        bool opened = false;
        if (program) {
            char* argv[] = { const_cast<char*>(program->c_str()), const_cast<char*>(target.c_str()), nullptr };
            // Without G_SPAWN_DO_NOT_REAP_CHILD GLib reaps the child itself.
            opened = g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
        } else {
            opened = g_app_info_launch_default_for_uri(target.c_str(), nullptr, &error);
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
