#pragma once

#include <string>
#include <utility>

namespace runtime {

// An error value. Every error carries two renderings: the debug one goes into
// fatal reports ("{message}: {debug}"), the display one is the short human text.
class Error {
public:
    Error(std::string debug, std::string display)
        : m_debug(std::move(debug))
        , m_display(std::move(display))
    {
    }

    // An error whose debug rendering is its display text in quotes.
    static Error from_message(std::string const& message) { return Error("\"" + message + "\"", message); }

    std::string const& debug() const { return m_debug; }
    std::string const& display() const { return m_display; }

    bool operator==(Error const&) const = default;

private:
    std::string m_debug;
    std::string m_display;
};

}
