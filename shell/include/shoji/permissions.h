#pragma once

#include <shoji/wildcard_pattern.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace shoji {

// The catalogue's key for an entry of the application's own commands. When present,
// application commands need a grant just as plugin commands do.
inline constexpr std::string_view app_manifest_key = "__app-acl__";

// One permission: allows or denies commands of its plugin.
struct PermissionEntry {
    std::string identifier;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::uint64_t> version; // never 0 when present
    std::optional<std::string> description;
    struct Scopes {
        std::optional<std::vector<nlohmann::json>> allow;
        std::optional<std::vector<nlohmann::json>> deny;
        bool operator==(Scopes const&) const = default;
    };
    Scopes scopes;
    std::optional<std::vector<std::string>> platforms; // absent: every system

    bool operator==(PermissionEntry const&) const = default;
};

// A named group of permissions; members keep their stored order.
struct PermissionGroup {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;

    bool operator==(PermissionGroup const&) const = default;
};

// One catalogue entry: the permissions of one plugin. The maps are std::map with
// std::string keys, so they iterate in byte order of the keys.
struct PluginPermissions {
    std::optional<PermissionGroup> default_group;
    std::map<std::string, PermissionEntry> permissions;
    std::map<std::string, PermissionGroup> groups;
    std::optional<nlohmann::json> scope_schema;

    bool operator==(PluginPermissions const&) const = default;
};

// Entry name → entry, in byte order of the names ("core" < "core:app" < "shell").
using PermissionCatalogue = std::map<std::string, PluginPermissions>;

// Who called: a page of the application's own origins, or another page.
struct CallerOrigin {
    enum class Kind { Local, Remote };
    Kind kind { Kind::Local };
    std::string url; // the remote page's address
};

struct LocalOrigin {
    bool operator==(LocalOrigin const&) const = default;
};
struct RemoteOrigin {
    WildcardPattern url_pattern;
    bool operator==(RemoteOrigin const&) const = default;
};

// One grant of one command.
struct CommandGrant {
    std::vector<WildcardPattern> window_patterns;
    std::vector<WildcardPattern> webview_patterns;
    std::optional<std::uint64_t> scope_ref;
    std::variant<LocalOrigin, RemoteOrigin> origin;

    bool operator==(CommandGrant const&) const = default;
};

// The resolved table of commands that pages may call. Command keys are
// "plugin:" + plugin name + "|" + command name.
struct CommandPermissions {
    std::map<std::string, std::vector<CommandGrant>> allowed;
    std::map<std::string, std::vector<CommandGrant>> denied;
    std::map<std::uint64_t, nlohmann::json> command_scopes;
    std::map<std::string, nlohmann::json> global_scopes;

    bool operator==(CommandPermissions const&) const = default;
};

// Runtime state of one scope; nothing is kept in it yet.
struct ScopeStateStore {
    bool operator==(ScopeStateStore const&) const = default;
};

// The catalogue and the resolved table together, consulted for every page call.
struct PermissionGate {
    PermissionCatalogue catalogue;
    std::map<std::string, std::vector<CommandGrant>> allowed;
    std::map<std::string, std::vector<CommandGrant>> denied;
    std::map<std::uint64_t, nlohmann::json> command_scopes;
    std::map<std::string, nlohmann::json> global_scopes;
    std::map<std::uint64_t, ScopeStateStore> command_scope_states;
    ScopeStateStore global_scope_state;

    bool operator==(PermissionGate const&) const = default;
};

PermissionGate build_permission_gate(PermissionCatalogue catalogue, CommandPermissions table);

// The grants of `allowed` under the whole `command` that admit the caller, in list
// order; nothing when the key is missing, when no grant matches, or when an entry of
// `denied` under the same key matches the caller (by origin and labels, as a grant
// does): a deny wins over every grant.
std::optional<std::vector<CommandGrant>> find_grants(PermissionGate const& gate, std::string_view command,
    std::string_view window_label, std::string_view webview_label, CallerOrigin const& origin);

bool has_app_command_manifest(PermissionGate const& gate);

}
