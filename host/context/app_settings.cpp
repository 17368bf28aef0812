/*
 * Fills the application settings from build constants: one window that loads the app-relative page
 * index.html, the product name, identifier and project version, the frontend directory, and the
 * bundle's icon paths.
 */
#include "parts.h"

#include <project_version.h>

namespace tolvan {

namespace {

shoji::WindowSettings main_window()
{
    shoji::WindowSettings window;
    window.label = "main";
    window.url = { shoji::WindowUrl::Kind::AppRelative, "index.html" };
    window.title = "トルバン";
    window.width = 1700.0;
    window.height = 810.0;
    return window;
}

}

shoji::AppSettings make_app_settings()
{
    shoji::AppSettings settings;
    settings.product_name = "tolvan";
    settings.identifier = application_identifier;
    settings.version = project_version;
    // Only one window is listed, and its label "main" is the name that the command grants' window
    // pattern compiles.
    settings.windows = { main_window() };
    settings.global_scripts_enabled = true;
    settings.security = { .content_policy = std::nullopt, .freeze_prototype = false };
    settings.build = { .frontend_dir = "../src" };
    settings.bundle.icon_paths = {
        "icons/32x32.png",
        "icons/128x128.png",
        "icons/128x128@2x.png",
        "icons/icon.icns",
        "icons/icon.ico",
    };
    return settings;
}

}
