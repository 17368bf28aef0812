/*
 * Builds the permission gate and answers which grants let a caller run a command. find_grants
 * looks at the command's deny entries first and then gathers every allow entry that names the
 * caller; both kinds are matched by origin and by window or web-view label through names_caller.
 */
#include <shoji/permissions.h>

namespace shoji {

namespace {

bool labels_match(CommandGrant const& grant, std::string_view window_label, std::string_view webview_label)
{
    // Any web-view pattern or any window pattern is enough; a grant with neither kind of pattern
    // names no caller.
    for (auto const& pattern : grant.webview_patterns)
        if (pattern.matches(webview_label))
            return true;
    for (auto const& pattern : grant.window_patterns)
        if (pattern.matches(window_label))
            return true;
    return false;
}

bool origin_matches(CommandGrant const& grant, CallerOrigin const& caller)
{
    // The kinds must agree: a local grant ignores the caller's URL, and a remote one also needs
    // its URL pattern to match it.
    if (std::holds_alternative<LocalOrigin>(grant.origin))
        return caller.kind == CallerOrigin::Kind::Local;
    return caller.kind == CallerOrigin::Kind::Remote && std::get<RemoteOrigin>(grant.origin).url_pattern.matches(caller.url);
}

// Whether a grant, or a deny entry, which is written like one, names the caller: its
// origin, and the label of its window or of its web view.
bool names_caller(CommandGrant const& grant, std::string_view window_label, std::string_view webview_label, CallerOrigin const& caller)
{
    return origin_matches(grant, caller) && labels_match(grant, window_label, webview_label);
}

}

PermissionGate build_permission_gate(PermissionCatalogue catalogue, CommandPermissions table)
{
    PermissionGate gate;
    gate.catalogue = std::move(catalogue);
    gate.allowed = std::move(table.allowed);
    gate.denied = std::move(table.denied);
    gate.command_scopes = std::move(table.command_scopes);
    gate.global_scopes = std::move(table.global_scopes);
    // Each command scope starts with its own empty state store under the same id.
    for (auto const& [id, scope] : gate.command_scopes)
        gate.command_scope_states.emplace(id, ScopeStateStore {});
    return gate;
}

std::optional<std::vector<CommandGrant>> find_grants(PermissionGate const& gate, std::string_view command,
    std::string_view window_label, std::string_view webview_label, CallerOrigin const& origin)
{
    std::string const key(command);
    // A deny that names the caller wins over any grant.
    if (auto denied = gate.denied.find(key); denied != gate.denied.end())
        for (auto const& entry : denied->second)
            if (names_caller(entry, window_label, webview_label, origin))
                return std::nullopt;
    // A command with no allow entry is refused, as is one whose entries all name other callers, so
    // a result is never an empty list.
    auto entry = gate.allowed.find(key);
    if (entry == gate.allowed.end())
        return std::nullopt;
    // Every grant that names the caller is kept, in table order, not just the first.
    std::vector<CommandGrant> matched;
    for (auto const& grant : entry->second)
        if (names_caller(grant, window_label, webview_label, origin))
            matched.push_back(grant);
    if (matched.empty())
        return std::nullopt;
    return matched;
}

bool has_app_command_manifest(PermissionGate const& gate)
{
    // True when the catalogue holds an entry under app_manifest_key.
    return gate.catalogue.contains(std::string(app_manifest_key));
}

}
