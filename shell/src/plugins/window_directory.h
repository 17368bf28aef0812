#pragma once

// The windows as the window commands see them: what they ask of one window, and how
// they find the windows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace shoji {

struct PhysicalSize {
    std::uint32_t width { 0 };
    std::uint32_t height { 0 };
};
struct PhysicalPosition {
    std::int32_t x { 0 };
    std::int32_t y { 0 };
};

// What a window is or is not, each asked by one window command ("is_visible" ...).
enum class WindowState { Visible, Focused, Resizable, Decorated, Closable, Maximized, Minimized, Fullscreen };

// What the window commands ask of one window, on the main thread. Sizes and
// positions are in physical pixels. The GTK backend implements it.
class WindowQueries {
public:
    virtual ~WindowQueries() = default;
    virtual std::string title() const = 0;
    virtual PhysicalSize inner_size() const = 0;
    virtual PhysicalSize outer_size() const = 0;
    virtual PhysicalPosition inner_position() const = 0;
    virtual PhysicalPosition outer_position() const = 0;
    virtual double scale_factor() const = 0;
    virtual bool has_state(WindowState state) const = 0;
    virtual void toggle_maximize() = 0;
};

// The application's windows as the window commands find them.
struct WindowDirectory {
    // The window of that label, or null when there is none (any more).
    std::function<std::shared_ptr<WindowQueries>(std::string_view label)> find;
    // The labels of the open windows, in creation order.
    std::function<std::vector<std::string>()> labels;
};

}
