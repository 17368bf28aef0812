#pragma once

// The window "main" for tools that run the window commands without a display: a
// freshly opened 1700 by 810 window on a display of scale 1.

#include "plugins/window_directory.h"

#include <memory>
#include <string>
#include <vector>

class FixedWindow final : public shoji::WindowQueries {
public:
    std::string title() const override { return "トルバン"; }
    shoji::PhysicalSize inner_size() const override { return { 1700, 810 }; }
    shoji::PhysicalSize outer_size() const override { return { 1700, 810 }; }
    shoji::PhysicalPosition inner_position() const override { return {}; }
    shoji::PhysicalPosition outer_position() const override { return {}; }
    double scale_factor() const override { return 1.0; }
    bool has_state(shoji::WindowState state) const override
    {
        using enum shoji::WindowState;
        switch (state) {
        case Visible:
        case Focused:
        case Resizable:
        case Decorated:
        case Closable:
            return true;
        case Maximized:
            return m_maximized;
        case Minimized:
        case Fullscreen:
            return false;
        }
        return false;
    }
    void toggle_maximize() override { m_maximized = !m_maximized; }

private:
    bool m_maximized { false };
};

// A directory that holds one FixedWindow under the label "main".
inline shoji::WindowDirectory fixed_window_directory()
{
    auto window = std::make_shared<FixedWindow>();
    return {
        .find = [window](std::string_view label) -> std::shared_ptr<shoji::WindowQueries> {
            return label == "main" ? window : nullptr;
        },
        .labels = [] { return std::vector<std::string> { "main" }; },
    };
}
