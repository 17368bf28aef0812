#include <shoji/permissions.h>

#include <fnmatch.h>

namespace shoji {

namespace {

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// fnmatch(3) treats an unclosed '[' as a literal; the matcher refuses such a pattern.
bool brackets_balanced(std::string_view pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            ++i;
            continue;
        }
        if (pattern[i] != '[')
            continue;
        std::size_t j = i + 1;
        if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^'))
            ++j;
        if (j < pattern.size() && pattern[j] == ']')
            ++j;
        while (j < pattern.size() && pattern[j] != ']')
            ++j;
        if (j >= pattern.size())
            return false;
        i = j;
    }
    return true;
}

bool labels_match(CommandGrant const& grant, std::string_view window_label, std::string_view webview_label)
{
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
    if (std::holds_alternative<LocalOrigin>(grant.origin))
        return caller.kind == CallerOrigin::Kind::Local;
    return caller.kind == CallerOrigin::Kind::Remote && std::get<RemoteOrigin>(grant.origin).url_pattern.matches(caller.url);
}

}

runtime::Result<WildcardPattern> WildcardPattern::compile(std::string_view text)
{
    if (has_nul(text))
        return runtime::Error("PatternError { pos: " + std::to_string(text.find('\0')) + ", msg: \"NUL in pattern\" }",
            "wildcard pattern holds a NUL byte");
    if (!brackets_balanced(text))
        return runtime::Error("PatternError { msg: \"unclosed character class\" }", "wildcard pattern has an unclosed character class");
    return WildcardPattern(std::string(text));
}

bool WildcardPattern::matches(std::string_view text) const
{
    if (has_nul(text))
        return false;
    return ::fnmatch(m_text.c_str(), std::string(text).c_str(), 0) == 0;
}

PermissionGate build_permission_gate(PermissionCatalogue catalogue, CommandPermissions table)
{
    PermissionGate gate;
    gate.catalogue = std::move(catalogue);
    gate.allowed = std::move(table.allowed);
    gate.denied = std::move(table.denied);
    gate.command_scopes = std::move(table.command_scopes);
    gate.global_scopes = std::move(table.global_scopes);
    for (auto const& [id, scope] : gate.command_scopes)
        gate.command_scope_states.emplace(id, ScopeStateStore {});
    return gate;
}

std::optional<std::vector<CommandGrant>> find_grants(PermissionGate const& gate, std::string_view command,
    std::string_view window_label, std::string_view webview_label, CallerOrigin const& origin)
{
    auto entry = gate.allowed.find(std::string(command));
    if (entry == gate.allowed.end())
        return std::nullopt;
    std::vector<CommandGrant> matched;
    for (auto const& grant : entry->second)
        if (origin_matches(grant, origin) && labels_match(grant, window_label, webview_label))
            matched.push_back(grant);
    if (matched.empty())
        return std::nullopt;
    return matched;
}

bool has_app_command_manifest(PermissionGate const& gate)
{
    return gate.catalogue.contains(std::string(app_manifest_key));
}

}
