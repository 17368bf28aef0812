#pragma once

#include <shoji/window_settings.h>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace shoji {

struct SecuritySettings {
    std::optional<std::string> content_policy; // no content-security policy when absent
    bool freeze_prototype { false };           // off: no prototype-freezing script
    bool operator==(SecuritySettings const&) const = default;
};

struct BuildSettings {
    // Where the pages were taken from when the program was built: a web address or
    // a folder path. A folder means the pages are served from the asset source.
    std::string frontend_dir;

    // The shell asks only whether the front end is a web address.
    bool frontend_is_web_address() const { return frontend_dir.starts_with("http://") || frontend_dir.starts_with("https://"); }
    bool operator==(BuildSettings const&) const = default;
};

// Packaging values for one target system; only packaging reads them.
struct PlatformBundleSettings {
    std::map<std::string, std::string> files;
    bool operator==(PlatformBundleSettings const&) const = default;
};

struct BundleSettings {
    std::vector<std::string> icon_paths;
    PlatformBundleSettings windows_packaging;
    PlatformBundleSettings linux_packaging;
    PlatformBundleSettings macos_packaging;
    bool operator==(BundleSettings const&) const = default;
};

struct AppSettings {
    std::optional<std::string> product_name;
    std::string identifier;
    std::optional<std::string> version;
    std::vector<WindowSettings> windows;
    bool global_scripts_enabled { false };
    SecuritySettings security;
    BuildSettings build;
    BundleSettings bundle;
    // Plugin name → that plugin's settings. std::map with std::string keys iterates
    // in byte order of the keys.
    std::map<std::string, nlohmann::json> plugin_settings;

    bool operator==(AppSettings const&) const = default;
};

}
