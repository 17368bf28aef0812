#pragma once

#include <runtime/error.h>

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace runtime {

// The payload of a fatal failure while it travels from the failing check to the
// catch in start_runtime (or a thread's own catch). Deliberately not derived from
// std::exception so that no generic handler swallows it. Its report was written
// when it was raised; the payload only carries the message along.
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
// thread at once, then throws FatalFailure. A failure raised while the thread is
// still writing an earlier report, or while an exception unwinds its stack (that
// is, from a destructor), cannot travel: the process ends with an abort line.
[[noreturn]] void fail(std::string_view message, std::source_location location = std::source_location::current());

// fail() with the message "{message}: {error's debug rendering}".
[[noreturn]] void fail_with_error(std::string_view message, Error const& error,
    std::source_location location = std::source_location::current());

// Runs `body`; a fatal failure that escapes it is caught and handed back (its
// report is already written). Every other C++ exception that escapes is a fatal
// failure too, reported here: std::length_error and std::bad_array_new_length (a
// size that cannot be expressed) as "capacity overflow", any other with its what()
// text.
std::optional<FatalFailure> catch_failure(std::function<void()> const& body);

// Lets a failure that catch_failure took go on travelling from here, where no
// frame of a C library lies between the thread and its catch.
[[noreturn]] void resume_failure(FatalFailure failure);

// The value held; its absence breaks an invariant of the caller and is a fatal
// failure of the runtime.
[[noreturn]] void fail_missing_value();

template<typename T>
T unwrap(std::optional<T>&& value)
{
    if (!value)
        fail_missing_value();
    return std::move(*value);
}

template<typename T>
T& unwrap(T* pointer)
{
    if (pointer == nullptr)
        fail_missing_value();
    return *pointer;
}

// Ends the process with an abort line and abort(): called from the catch of a frame
// through which no failure may pass. `where` names that frame. An exception other
// than a fatal failure is reported as one first, as catch_failure does.
[[noreturn]] void abort_on_escaping_failure(char const* where) noexcept;

// Runs `body` in a frame through which no failure may pass (a C callback of GTK,
// GLib or WebKit that cannot hand a failure on): a fatal failure, or any other
// exception, escaping it ends the process with an abort line and abort().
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
