#pragma once

#include <optional>
#include <string>
#include <utility>

namespace runtime {

// An error value. Every error carries two renderings: the debug one goes into
// fatal reports ("{message}: {debug}"), the display one is the short human text.
// Errors of the operating system also keep their errno value.
class Error {
public:
    Error(std::string debug, std::string display, std::optional<int> os_code = {})
        : m_debug(std::move(debug))
        , m_display(std::move(display))
        , m_os_code(os_code)
    {
    }

    // An error whose debug rendering is its display text in quotes.
    static Error from_message(std::string const& message) { return Error("\"" + message + "\"", message); }

    std::string const& debug() const { return m_debug; }
    std::string const& display() const { return m_display; }
    std::optional<int> os_code() const { return m_os_code; }

    bool operator==(Error const&) const = default;

private:
    std::string m_debug;
    std::string m_display;
    std::optional<int> m_os_code;
};

}
