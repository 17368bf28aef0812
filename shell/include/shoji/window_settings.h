#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shoji {

// The shell's own application title, used when a window record sets none.
inline constexpr char default_window_title[] = "Shoji App";

// Where a window's start page comes from.
struct WindowUrl {
    enum class Kind {
        AppRelative,    // a path served from the asset source under the page origin
        External,       // a web address, loaded as it is
        CustomProtocol, // an address on a custom scheme
    };
    Kind kind { Kind::AppRelative };
    std::string text { "index.html" };

    bool operator==(WindowUrl const&) const = default;
};

enum class Theme { Light, Dark };
enum class TitleBarStyle { Visible, Transparent, Overlay };
enum class BackgroundThrottling { Disabled, Suspend, Throttle };

struct LogicalPosition {
    double x { 0 };
    double y { 0 };
    bool operator==(LogicalPosition const&) const = default;
};

struct Color {
    std::uint8_t red { 0 };
    std::uint8_t green { 0 };
    std::uint8_t blue { 0 };
    std::uint8_t alpha { 0 };
    bool operator==(Color const&) const = default;
};

struct WindowEffects {
    std::vector<std::string> effects;
    std::optional<std::string> state;
    std::optional<double> radius;
    std::optional<Color> color;
    bool operator==(WindowEffects const&) const = default;
};

// One window's record. Every member's initialiser is the key's default, so a
// record that sets only a few keys leaves every other key at its default.
// Members stand in the order of the record's keys; the comment names the key.
struct WindowSettings {
    std::string label { "main" };                             // label
    bool create { true };                                     // create
    WindowUrl url {};                                         // url
    std::optional<std::string> user_agent;                    // userAgent
    // Context data only: the window takes and ignores every drop whatever this says
    // (the web view's own handling would load a dropped link or file as its page).
    bool drag_drop_enabled { true };                          // dragDropEnabled
    bool center { false };                                    // center
    std::optional<double> x;                                  // x
    std::optional<double> y;                                  // y
    double width { 800.0 };                                   // width
    double height { 600.0 };                                  // height
    std::optional<double> min_width;                          // minWidth
    std::optional<double> min_height;                         // minHeight
    std::optional<double> max_width;                          // maxWidth
    std::optional<double> max_height;                         // maxHeight
    bool resizable { true };                                  // resizable
    bool maximizable { true };                                // maximizable
    bool minimizable { true };                                // minimizable
    bool closable { true };                                   // closable
    std::string title { default_window_title };               // title
    bool fullscreen { false };                                // fullscreen
    bool focus { true };                                      // focus
    bool transparent { false };                               // transparent
    bool maximized { false };                                 // maximized
    bool visible { true };                                    // visible
    bool decorations { true };                                // decorations
    bool always_on_bottom { false };                          // alwaysOnBottom
    bool always_on_top { false };                             // alwaysOnTop
    bool visible_on_all_workspaces { false };                 // visibleOnAllWorkspaces
    bool content_protected { false };                         // contentProtected
    bool skip_taskbar { false };                              // skipTaskbar
    std::optional<std::string> window_classname;              // windowClassname
    std::optional<Theme> theme;                               // theme
    TitleBarStyle title_bar_style { TitleBarStyle::Visible }; // titleBarStyle
    std::optional<LogicalPosition> traffic_light_position;    // trafficLightPosition
    bool hidden_title { false };                              // hiddenTitle
    bool accept_first_mouse { false };                        // acceptFirstMouse
    std::optional<std::string> tabbing_identifier;            // tabbingIdentifier
    std::optional<std::string> additional_browser_args;       // additionalBrowserArgs
    bool shadow { true };                                     // shadow
    std::optional<WindowEffects> window_effects;              // windowEffects
    bool incognito { false };                                 // incognito
    std::optional<std::string> parent;                        // parent
    std::optional<std::string> proxy_url;                     // proxyUrl
    bool zoom_hotkeys_enabled { false };                      // zoomHotkeysEnabled
    bool browser_extensions_enabled { false };                // browserExtensionsEnabled
    bool use_https_scheme { false };                          // useHttpsScheme
    std::optional<bool> devtools;                             // devtools
    std::optional<Color> background_color;                    // backgroundColor
    std::optional<BackgroundThrottling> background_throttling; // backgroundThrottling
    bool javascript_disabled { false };                       // javascriptDisabled

    bool operator==(WindowSettings const&) const = default;
};

}
