#pragma once

// A web view that is only its two labels: the caller of command calls made without a
// shell, by the tests, the probe, the fuzzer and the benchmarks.

#include <shoji/webview.h>

#include <string>
#include <string_view>
#include <utility>

class FakeWebview final : public shoji::Webview {
public:
    explicit FakeWebview(std::string window_label = "main", std::string label = "main")
        : m_label(std::move(label))
        , m_window_label(std::move(window_label))
    {
    }
    std::string_view label() const override { return m_label; }
    std::string_view window_label() const override { return m_window_label; }

private:
    std::string m_label;
    std::string m_window_label;
};
