// Prints the context that build_app_context returns as one JSON object (two-space
// indent, fixed key order). Large byte strings appear as length + SHA-256.

#include <build_app_context.h>

#include <nlohmann/json.hpp>
#include <openssl/sha.h>

#include <cstdio>
#include <iostream>

namespace {

using Json = nlohmann::ordered_json;

// An empty optional becomes JSON null rather than a missing key, so every object in the dump has
// the same keys whatever the context holds.
template<typename T>
Json optional_json(std::optional<T> const& value)
{
    return value ? Json(*value) : Json(nullptr);
}

// Hashes the bytes with OpenSSL's one-shot SHA256 and spells the 32-byte digest as 64 lowercase
// hex digits, two per byte; the three-char buffer holds two digits and snprintf's terminator.
std::string sha256_hex(std::span<std::uint8_t const> bytes)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(bytes.data(), bytes.size(), digest);
    std::string hex;
    char buffer[3];
    for (unsigned char b : digest) {
        std::snprintf(buffer, sizeof buffer, "%02x", b);
        hex += buffer;
    }
    return hex;
}

// The window size of a Brotli stream, from its first bits.
Json brotli_wbits(std::span<std::uint8_t const> stream)
{
    if (stream.empty())
        return nullptr;
    // Joins the first two bytes little-endian, since the window-size field can run past the first
    // byte; a one-byte stream reads its missing high bits as zero.
    std::uint32_t bits = stream[0] | (stream.size() > 1 ? stream[1] << 8 : 0);
    // A clear lowest bit is the one-bit code for a window of 16.
    if ((bits & 1) == 0)
        return 16;
    // Otherwise the next three bits pick 18 to 24, e.g. first byte 0x0B: bit 0 is 1, (0x0B >> 1) &
    // 7 is 5, so the window is 17 + 5 = 22.
    std::uint32_t n = (bits >> 1) & 7;
    if (n != 0)
        return 17 + n;
    // With those three bits zero, bits 4 to 6 decide: 0 means 17, 1 is the large-window form, and
    // 2 to 7 give 10 to 15 (e.g. 2 gives 8 + 2 = 10).
    std::uint32_t m = (bits >> 4) & 7;
    if (m == 1)
        return nullptr; // large-window streams
    return m == 0 ? 17 : 8 + m;
}

Json color_json(std::optional<shoji::Color> const& c)
{
    // A colour prints as a four-element array in red, green, blue, alpha order.
    return c ? Json { c->red, c->green, c->blue, c->alpha } : Json(nullptr);
}

Json throttling_json(std::optional<shoji::BackgroundThrottling> const& t)
{
    if (!t)
        return nullptr;
    switch (*t) {
    case shoji::BackgroundThrottling::Disabled:
        return "disabled";
    case shoji::BackgroundThrottling::Suspend:
        return "suspend";
    case shoji::BackgroundThrottling::Throttle:
        return "throttle";
    }
    // Reached only for a value outside the three named enumerators, which then prints as null.
    return nullptr;
}

Json window_json(shoji::WindowSettings const& w)
{
    using shoji::TitleBarStyle;
    // Json is ordered_json, so the keys come out in the order they are assigned here; moving a
    // line changes the dump's key order.
    Json j;
    j["label"] = w.label;
    j["create"] = w.create;
    j["url"] = w.url.text;
    j["userAgent"] = optional_json(w.user_agent);
    j["dragDropEnabled"] = w.drag_drop_enabled;
    j["center"] = w.center;
    j["x"] = optional_json(w.x);
    j["y"] = optional_json(w.y);
    j["width"] = w.width;
    j["height"] = w.height;
    j["minWidth"] = optional_json(w.min_width);
    j["minHeight"] = optional_json(w.min_height);
    j["maxWidth"] = optional_json(w.max_width);
    j["maxHeight"] = optional_json(w.max_height);
    j["resizable"] = w.resizable;
    j["maximizable"] = w.maximizable;
    j["minimizable"] = w.minimizable;
    j["closable"] = w.closable;
    j["title"] = w.title;
    j["fullscreen"] = w.fullscreen;
    j["focus"] = w.focus;
    j["transparent"] = w.transparent;
    j["maximized"] = w.maximized;
    j["visible"] = w.visible;
    j["decorations"] = w.decorations;
    j["alwaysOnBottom"] = w.always_on_bottom;
    j["alwaysOnTop"] = w.always_on_top;
    j["visibleOnAllWorkspaces"] = w.visible_on_all_workspaces;
    j["contentProtected"] = w.content_protected;
    j["skipTaskbar"] = w.skip_taskbar;
    j["windowClassname"] = optional_json(w.window_classname);
    // Light prints "light", any other theme "dark", and an unset theme null.
    j["theme"] = w.theme ? Json(*w.theme == shoji::Theme::Light ? "light" : "dark") : Json(nullptr);
    // Any style other than Visible or Transparent prints as "overlay".
    j["titleBarStyle"] = w.title_bar_style == TitleBarStyle::Visible ? "visible"
        : w.title_bar_style == TitleBarStyle::Transparent            ? "transparent"
                                                                     : "overlay";
    j["trafficLightPosition"] = w.traffic_light_position ? Json { { "x", w.traffic_light_position->x }, { "y", w.traffic_light_position->y } } : Json(nullptr);
    j["hiddenTitle"] = w.hidden_title;
    j["acceptFirstMouse"] = w.accept_first_mouse;
    j["tabbingIdentifier"] = optional_json(w.tabbing_identifier);
    j["additionalBrowserArgs"] = optional_json(w.additional_browser_args);
    j["shadow"] = w.shadow;
    // The effect list is copied whole; state, radius and color are each null when unset, and the
    // whole entry is null when there are no window effects.
    j["windowEffects"] = w.window_effects
        ? Json { { "effects", w.window_effects->effects }, { "state", optional_json(w.window_effects->state) },
              { "radius", optional_json(w.window_effects->radius) }, { "color", color_json(w.window_effects->color) } }
        : Json(nullptr);
    j["incognito"] = w.incognito;
    j["parent"] = optional_json(w.parent);
    j["proxyUrl"] = optional_json(w.proxy_url);
    j["zoomHotkeysEnabled"] = w.zoom_hotkeys_enabled;
    j["browserExtensionsEnabled"] = w.browser_extensions_enabled;
    j["useHttpsScheme"] = w.use_https_scheme;
    j["devtools"] = optional_json(w.devtools);
    j["backgroundColor"] = color_json(w.background_color);
    j["backgroundThrottling"] = throttling_json(w.background_throttling);
    j["javascriptDisabled"] = w.javascript_disabled;
    return j;
}

Json settings_json(shoji::AppSettings const& s)
{
    Json j;
    j["product_name"] = optional_json(s.product_name);
    j["identifier"] = s.identifier;
    j["version"] = optional_json(s.version);
    // Windows keep the order of s.windows, so index 0 in the dump is the first window in the
    // settings.
    j["windows"] = Json::array();
    for (auto const& w : s.windows)
        j["windows"].push_back(window_json(w));
    j["global_scripts_enabled"] = s.global_scripts_enabled;
    j["security"] = { { "content_policy", optional_json(s.security.content_policy) },
        { "freeze_prototype", s.security.freeze_prototype } };
    j["build"] = { { "frontend_dir", s.build.frontend_dir } };
    j["bundle"] = { { "icon_paths", s.bundle.icon_paths } };
    j["plugin_settings"] = Json::object();
    // Plugin settings are copied by name, in the order the settings container iterates them.
    for (auto const& [name, value] : s.plugin_settings)
        j["plugin_settings"][name] = value;
    return j;
}

Json icon_json(std::optional<shoji::IconImage> const& icon)
{
    if (!icon)
        return nullptr;
    // Rather than pixels, the icon is summed up by size, the RGBA length and its hash, plus the
    // alpha byte of each corner.
    auto rgba = icon->rgba();
    auto alpha_at = [&](std::uint32_t x, std::uint32_t y) -> Json {
        // Four bytes a pixel with alpha last, e.g. a 32-wide icon's top-right pixel (31, 0) has
        // its alpha at (0 * 32 + 31) * 4 + 3 = 127.
        std::size_t i = (std::size_t(y) * icon->width() + x) * 4 + 3;
        // An index past the RGBA data gives null instead of reading out of range.
        return i < rgba.size() ? Json(rgba[i]) : Json(nullptr);
    };
    std::uint32_t right = icon->width() - 1, bottom = icon->height() - 1;
    return { { "width", icon->width() }, { "height", icon->height() }, { "rgba_length", rgba.size() },
        { "rgba_sha256", sha256_hex(rgba) },
        { "corner_alphas", { alpha_at(0, 0), alpha_at(right, 0), alpha_at(0, bottom), alpha_at(right, bottom) } } };
}

Json assets_json(shoji::AssetSource const* assets)
{
    Json list = Json::array();
    // A context with no asset source prints an empty list.
    if (!assets)
        return list;
    for (auto const& entry : assets->iter()) {
        // plain is what get returns for the key; when it returns nothing, both plain fields are
        // null while the stored fields still print.
        auto plain = assets->get(entry.key);
        list.push_back({ { "key", entry.key }, { "stored_length", entry.stored_bytes.size() },
            { "plain_length", plain ? Json(plain->size()) : Json(nullptr) },
            { "plain_sha256", plain ? Json(sha256_hex(*plain)) : Json(nullptr) },
            { "wbits", brotli_wbits(entry.stored_bytes) } });
    }
    return list;
}

Json script_hashes_json(shoji::AssetSource const* assets)
{
    Json list = Json::array();
    if (!assets)
        return list;
    // Only the hashes for "/index.html" are dumped; a kind other than Script prints as "style".
    for (auto const& hash : assets->script_hashes("/index.html"))
        list.push_back({ { "kind", hash.kind == shoji::ScriptHash::Kind::Script ? "script" : "style" }, { "text", hash.text } });
    return list;
}

Json group_json(shoji::PermissionGroup const& group)
{
    return { { "identifier", group.identifier }, { "description", group.description }, { "members", group.members } };
}

Json catalogue_json(shoji::PermissionCatalogue const& catalogue)
{
    Json list = Json::array();
    // One object per catalogue entry; its permissions and groups are listed in their maps' order,
    // and a missing default group or scope schema is null.
    for (auto const& [name, entry] : catalogue) {
        Json permissions = Json::array();
        for (auto const& [key, permission] : entry.permissions)
            permissions.push_back({ { "identifier", permission.identifier },
                { "allowed_commands", permission.allowed_commands }, { "denied_commands", permission.denied_commands } });
        Json groups = Json::array();
        for (auto const& [key, group] : entry.groups)
            groups.push_back(group_json(group));
        list.push_back({ { "name", name },
            { "default_group", entry.default_group ? group_json(*entry.default_group) : Json(nullptr) },
            { "permissions", permissions }, { "groups", groups },
            { "scope_schema", entry.scope_schema ? Json(*entry.scope_schema) : Json(nullptr) } });
    }
    return list;
}

Json grants_json(std::map<std::string, std::vector<shoji::CommandGrant>> const& table)
{
    Json list = Json::array();
    // Serves both the allowed and the denied tables; each key lists its grants with their window
    // and webview patterns as text.
    for (auto const& [key, grants] : table) {
        Json grant_list = Json::array();
        for (auto const& grant : grants) {
            Json windows = Json::array(), webviews = Json::array();
            for (auto const& p : grant.window_patterns)
                windows.push_back(p.text());
            for (auto const& p : grant.webview_patterns)
                webviews.push_back(p.text());
            grant_list.push_back({ { "window_patterns", windows }, { "webview_patterns", webviews },
                { "scope_ref", optional_json(grant.scope_ref) },
                { "origin", std::holds_alternative<shoji::LocalOrigin>(grant.origin) ? Json("local") : Json("remote") } });
        }
        list.push_back({ { "key", key }, { "grants", grant_list } });
    }
    return list;
}

}

int main()
{
    // The context is built once and every section below reads from it, in the fixed order the keys
    // are assigned.
    auto context = tolvan::build_app_context();
    Json dump;
    dump["settings"] = settings_json(context.settings);
    dump["package"] = { { "name", context.package.name }, { "version", context.package.version.to_string() },
        { "authors", context.package.authors }, { "description", context.package.description },
        { "lib_name", context.package.library_name } };
    // Only the app icon's byte count is shown, or null when there is none.
    dump["app_icon"] = context.app_icon ? Json(context.app_icon->size()) : Json(nullptr);
    dump["default_window_icon"] = icon_json(context.default_window_icon);
    dump["assets"] = assets_json(context.assets.get());
    dump["script_hashes"] = script_hashes_json(context.assets.get());
    dump["catalogue"] = catalogue_json(context.permission_gate.catalogue);
    dump["allowed"] = grants_json(context.permission_gate.allowed);
    dump["denied"] = grants_json(context.permission_gate.denied);
    dump["has_app_command_manifest"] = shoji::has_app_command_manifest(context.permission_gate);
    dump["global_page_scripts"] = Json::array();
    if (context.global_page_scripts)
        for (auto script : context.global_page_scripts->scripts)
            dump["global_page_scripts"].push_back({ { "length", script.size() } });
    // dump(2) gives the two-space indent; the trailing newline ends the single JSON object.
    std::cout << dump.dump(2) << "\n";
    return 0;
}
