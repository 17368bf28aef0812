#pragma once

#include <shoji/app_settings.h>
#include <shoji/assets.h>
#include <shoji/icon.h>
#include <shoji/package.h>
#include <shoji/page_scripts.h>
#include <shoji/permissions.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace shoji {

// Everything about the program that is fixed when it is built, handed whole to the
// shell's run.
struct AppContext {
    AppSettings settings;
    PackageIdentity package;
    std::optional<std::vector<std::uint8_t>> app_icon;
    std::optional<IconImage> default_window_icon;
    std::unique_ptr<AssetSource> assets;
    PermissionGate permission_gate;
    std::optional<GlobalPageScripts> global_page_scripts;
};

}
