#include "window_queries.h"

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
        auto const* title = m_window->window() ? gtk_window_get_title(m_window->window()) : nullptr;
        return title ? title : "";
    }
    PhysicalSize inner_size() const override
    {
        auto* view = webview_widget();
        if (!view)
            return {};
        return scaled(gtk_widget_get_allocated_width(view), gtk_widget_get_allocated_height(view));
    }
    PhysicalSize outer_size() const override
    {
        auto* gdk = gdk_window();
        if (!gdk)
            return {};
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        return scaled(frame.width, frame.height);
    }
    PhysicalPosition inner_position() const override
    {
        auto* gdk = gdk_window();
        if (!gdk)
            return {};
        int x = 0, y = 0;
        gdk_window_get_origin(gdk, &x, &y);
        return positioned(x, y);
    }
    PhysicalPosition outer_position() const override
    {
        auto* gdk = gdk_window();
        if (!gdk)
            return {};
        GdkRectangle frame;
        gdk_window_get_frame_extents(gdk, &frame);
        return positioned(frame.x, frame.y);
    }
    double scale_factor() const override
    {
        return m_window->window() ? gtk_widget_get_scale_factor(GTK_WIDGET(m_window->window())) : 1.0;
    }
    bool is_visible() const override { return m_window->window() && gtk_widget_get_visible(GTK_WIDGET(m_window->window())); }
    bool is_focused() const override { return m_window->window() && gtk_window_is_active(m_window->window()); }
    bool is_resizable() const override { return m_window->window() && gtk_window_get_resizable(m_window->window()); }
    bool is_decorated() const override { return m_window->window() && gtk_window_get_decorated(m_window->window()); }
    bool is_closable() const override { return m_window->window() && gtk_window_get_deletable(m_window->window()); }
    bool is_maximized() const override { return m_window->window() && gtk_window_is_maximized(m_window->window()); }
    bool is_minimized() const override { return has_state(GDK_WINDOW_STATE_ICONIFIED); }
    bool is_fullscreen() const override { return has_state(GDK_WINDOW_STATE_FULLSCREEN); }
    void toggle_maximize() override
    {
        if (!m_window->window())
            return;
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
    bool has_state(GdkWindowState state) const
    {
        auto* gdk = gdk_window();
        return gdk && (gdk_window_get_state(gdk) & state);
    }
    PhysicalSize scaled(int width, int height) const
    {
        auto scale = scale_factor();
        return { std::uint32_t(std::max(0, width) * scale), std::uint32_t(std::max(0, height) * scale) };
    }
    PhysicalPosition positioned(int x, int y) const
    {
        auto scale = scale_factor();
        return { std::int32_t(x * scale), std::int32_t(y * scale) };
    }

    std::shared_ptr<AppWindow> m_window;
};

}

std::shared_ptr<WindowQueries> window_queries(std::shared_ptr<AppWindow> window)
{
    return std::make_shared<GtkWindowQueries>(std::move(window));
}

}
