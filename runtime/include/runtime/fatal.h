#pragma once

#include <runtime/error.h>

#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace runtime {

// The payload of a fatal failure while it travels from the failing check to the
// catch in start_runtime (or a thread's own catch). Deliberately not derived from
// std::exception so that no generic handler swallows it.
class FatalFailure {
public:
    explicit FatalFailure(std::string message)
        : m_message(std::move(message))
    {
    }
    std::string const& message() const { return m_message; }

private:
    std::string m_message;
};

// Writes the fatal-failure report for `message` at `location` on the calling
// thread at once, then throws FatalFailure.
[[noreturn]] void fail(std::string_view message, std::source_location location = std::source_location::current());

// fail() with the message "{message}: {error's debug rendering}".
[[noreturn]] void fail_with_error(std::string_view message, Error const& error,
    std::source_location location = std::source_location::current());

// Runs `body` in a frame through which no failure may pass (every C callback handed
// to GTK, GLib or WebKit): a fatal failure escaping it ends the process with an
// abort line and abort().
[[noreturn]] void abort_on_escaping_failure(char const* where) noexcept;

template<typename F>
auto guarded(char const* where, F&& body) noexcept -> decltype(body())
{
    try {
        return body();
    } catch (...) {
        abort_on_escaping_failure(where);
    }
}

}
