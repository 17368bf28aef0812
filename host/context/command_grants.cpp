#include "parts.h"

#include <runtime/result.h>

namespace tolvan {

namespace {

constexpr std::string_view core_prefix = "core:";
constexpr std::string_view default_suffix = ":default";

// The plugin name of a catalogue entry: "core:window" → "window", "shell" → "shell".
std::string_view plugin_name(std::string_view entry_name)
{
    if (entry_name.starts_with(core_prefix))
        entry_name.remove_prefix(core_prefix.size());
    return entry_name;
}

shoji::CommandGrant main_window_grant()
{
    auto pattern = MUST(shoji::WildcardPattern::compile(std::string("main")), "invalid window pattern");
    return shoji::CommandGrant {
        .window_patterns = { std::move(pattern) },
        .webview_patterns = {},
        .scope_ref = std::nullopt,
        .origin = shoji::LocalOrigin {},
    };
}

// Adds one grant for every command that the default group of `entry_name` allows.
void grant_default_group(shoji::PermissionCatalogue const& catalogue, std::string_view entry_name,
    shoji::CommandPermissions& table)
{
    auto const& entry = catalogue.at(std::string(entry_name));
    for (auto const& member : entry.default_group->members) {
        for (auto const& command : entry.permissions.at(member).allowed_commands) {
            std::string key = "plugin:" + std::string(plugin_name(entry_name)) + "|" + command;
            table.allowed.insert_or_assign(std::move(key), std::vector { main_window_grant() });
        }
    }
}

}

// The resolved table is the expansion of the default groups that "core" names, and
// of the default group of "shell".
shoji::CommandPermissions make_command_permissions(shoji::PermissionCatalogue const& catalogue)
{
    shoji::CommandPermissions table;
    for (auto const& member : catalogue.at("core").default_group->members) {
        std::string_view group = member;
        group.remove_suffix(default_suffix.size());
        grant_default_group(catalogue, group, table);
    }
    grant_default_group(catalogue, "shell", table);
    return table;
}

}
