#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace shoji {

// A web view as platform-free code sees it. The GTK backend implements it.
class Webview {
public:
    virtual ~Webview() = default;
    virtual std::string_view label() const = 0;
    virtual std::string_view window_label() const = 0;
};

// Counted reference to a web view.
using WebviewRef = std::shared_ptr<Webview>;

}

namespace shoji {

// A window as platform-free code sees it.
class Window {
public:
    virtual ~Window() = default;
    virtual std::string_view label() const = 0;
};

using WindowRef = std::shared_ptr<Window>;

}
