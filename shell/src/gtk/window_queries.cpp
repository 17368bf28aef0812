/*
 * Answers the window commands for one AppWindow by reading GTK and GDK state each time it is
 * asked, with nothing cached. The queries object shares ownership of the AppWindow, so the window
 * object stays alive while a command holds it. Each query first checks that the GTK window, GDK
 * window or web view widget it needs is there, and otherwise answers zeros, empty text, false or a
 * scale of 1. Sizes and positions, which GTK gives in logical pixels, pass through scaled or
 * positioned, which multiply them by the widget scale factor to give physical pixels.
 */
#include "window_queries.h"

#include <optional>

namespace shoji::gtk {

namespace {

class GtkWindowQueries final : public WindowQueries {
public:
    explicit GtkWindowQueries(std::shared_ptr<AppWindow> window)
        : m_window(std::move(window))
    {
    }

    std::string title() const override
    {
        // gtk_window_get_title gives null when no title was set, and that becomes empty text
        // below.
        auto const* title = m_window->window() ? gtk_window_get_title(m_window->window()) : nullptr;
        return title ? title : "";
    }
    PhysicalSize inner_size() const override
    {
        auto* view = webview_widget();
        if (!view)
            return {};
        // The web view's allocation stands for the inner size, so the window's frame and any other
        // widgets are left out.
        return scaled(gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view));
    }
    PhysicalSize outer_size() const override
    {
        // The frame extents include the window manager's decorations, unlike the web view's
        // allocation.
        auto frame = frame_extents();
        return frame ? scaled(frame->width, frame->height) : PhysicalSize {};
    }
    PhysicalPosition inner_position() const override
    {
        auto* gdk = gdk_window();
        if (!gdk)
            return {};
        int x = 0, y = 0;
        // gdk_window_get_origin gives the client area's position relative to the root window, in
        // logical pixels.
        gdk_window_get_origin(gdk, &x, &y);
        return positioned(x, y);
    }
    PhysicalPosition outer_position() const override
    {
        auto frame = frame_extents();
        return frame ? positioned(frame->x, frame->y) : PhysicalPosition {};
    }
    double scale_factor() const override
    {
        // gtk_widget_get_scale_factor is an integer, and falling back to 1.0 leaves values
        // unscaled when there is no window.
        return m_window->window() ? gtk_widget_get_scale_factor(GTK_WIDGET(m_window->window())) : 1.0;
    }
    bool has_state(WindowState state) const override
    {
        auto* window = m_window->window();
        if (!window)
            return false;
        switch (state) {
        case WindowState::Visible:
            return gtk_widget_get_visible(GTK_WIDGET(window));
        case WindowState::Focused:
            return gtk_window_is_active(window);
        case WindowState::Resizable:
            return gtk_window_get_resizable(window);
        case WindowState::Decorated:
            return gtk_window_get_decorated(window);
        case WindowState::Closable:
            return gtk_window_get_deletable(window);
        case WindowState::Maximized:
            return gtk_window_is_maximized(window);
        case WindowState::Minimized:
            // GtkWindow has no getters for minimized or fullscreen, so these are read from the GDK
            // window's state bits.
            return has_gdk_state(GDK_WINDOW_STATE_ICONIFIED);
        case WindowState::Fullscreen:
            return has_gdk_state(GDK_WINDOW_STATE_FULLSCREEN);
        }
        // Reached only when `state` holds a value outside the enumerators.
        return false;
    }
    void toggle_maximize() override
    {
        if (!m_window->window())
            return;
        // Reads the current state and applies its opposite, so two calls in a row return the
        // window to where it was.
        if (gtk_window_is_maximized(m_window->window()))
            gtk_window_unmaximize(m_window->window());
        else
            gtk_window_maximize(m_window->window());
    }

private:
    GtkWidget* webview_widget() const
    {
        auto* view = m_window->webview()->view();
        return view ? GTK_WIDGET(view) : nullptr;
    }
    GdkWindow* gdk_window() const { return m_window->window() ? gtk_widget_get_window(GTK_WIDGET(m_window->window())) : nullptr; }
    bool has_gdk_state(GdkWindowState state) const
    {
        auto* gdk = gdk_window();
        // This is a bit test: a state of ICONIFIED together with FOCUSED still matches ICONIFIED.
        return gdk && (gdk_window_get_state(gdk) & state);
    }
    // The window with its frame, in logical pixels; nothing while it has no GDK window.
    std::optional<GdkRectangle> frame_extents() const
    {
        auto* gdk = gdk_window();
        if (!gdk)
            return std::nullopt;
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        return frame;
    }
    PhysicalSize scaled(int width, int height) const
    {
        auto scale = scale_factor();
        // Negative sizes clamp to 0 before scaling, and the double product is truncated: 801 at
        // scale 2 gives 1602, and -5 gives 0.
        return { std::uint32_t(std::max(0, width) * scale), std::uint32_t(std::max(0, height) * scale) };
    }
    PhysicalPosition positioned(int x, int y) const
    {
        auto scale = scale_factor();
        // Positions may be negative, as on a monitor left of the primary one, so they are not
        // clamped: -10 at scale 2 gives -20.
        return { std::int32_t(x * scale), std::int32_t(y * scale) };
    }

    // Shared with whoever made these queries, so the AppWindow outlives every query made through
    // this object.
    std::shared_ptr<AppWindow> m_window;
};

}

// The GTK implementation is handed out only through the WindowQueries interface.
std::shared_ptr<WindowQueries> window_queries(std::shared_ptr<AppWindow> window)
{
    return std::make_shared<GtkWindowQueries>(std::move(window));
}

}
