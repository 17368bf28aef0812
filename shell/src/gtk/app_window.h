#pragma once

#include <shoji/webview.h>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

namespace shoji::gtk {

// One web view of a window.
class AppWebview final : public Webview {
public:
    AppWebview(std::string label, std::string window_label, WebKitWebView* view)
        : m_label(std::move(label))
        , m_window_label(std::move(window_label))
        , m_view(view)
    {
    }

    std::string_view label() const override { return m_label; }
    std::string_view window_label() const override { return m_window_label; }
    // Null once the window is gone.
    WebKitWebView* view() const { return m_view; }
    void forget_view() { m_view = nullptr; }

private:
    std::string m_label;
    std::string m_window_label;
    WebKitWebView* m_view; // not owned: the window holds its view
};

// One window with its web view. Both are forgotten (null) once the window is gone.
class AppWindow final : public Window {
public:
    AppWindow(std::string label, GtkWindow* window, std::shared_ptr<AppWebview> webview)
        : m_label(std::move(label))
        , m_window(window)
        , m_webview(std::move(webview))
    {
    }

    std::string_view label() const override { return m_label; }
    GtkWindow* window() const { return m_window; }
    std::shared_ptr<AppWebview> const& webview() const { return m_webview; }
    void forget_window()
    {
        m_window = nullptr;
        m_webview->forget_view();
    }

private:
    std::string m_label;
    GtkWindow* m_window; // not owned: GTK holds a toplevel window until it is destroyed
    std::shared_ptr<AppWebview> m_webview;
};

}
