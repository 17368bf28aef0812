#pragma once

// The one way fallible code reports: a Result holding a success value or an error
// value. TRY hands an error on to the caller; MUST ends in a fatal failure for what
// cannot fail. Asking a Result for the side it does not hold breaks the caller's
// own check and is a fatal failure too, never an exception.

#include <runtime/error.h>
#include <runtime/fatal.h>

#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace runtime {

namespace detail {

// The error's debug rendering where it has one (runtime::Error), for the report of a
// value asked of an error.
template<typename E>
[[noreturn]] void fail_value_of_error(E const& error, std::source_location location)
{
    if constexpr (requires { error.debug(); })
        fail(std::string("called value() on an error result: ") + error.debug(), location);
    else
        fail("called value() on an error result", location);
}

[[noreturn]] inline void fail_error_of_value(std::source_location location)
{
    fail("called error() on a success result", location);
}

}

template<typename T, typename E = Error>
class [[nodiscard]] Result {
public:
    using ValueType = T;
    using ErrorType = E;

    Result(T value)
        : m_value(std::in_place_index<0>, std::move(value))
    {
    }
    Result(E error)
        : m_value(std::in_place_index<1>, std::move(error))
    {
    }

    bool is_error() const { return m_value.index() == 1; }
    explicit operator bool() const { return !is_error(); }

    T& value(std::source_location location = std::source_location::current()) &
    {
        check_value(location);
        return *std::get_if<0>(&m_value);
    }
    T const& value(std::source_location location = std::source_location::current()) const&
    {
        check_value(location);
        return *std::get_if<0>(&m_value);
    }
    T release_value(std::source_location location = std::source_location::current())
    {
        check_value(location);
        return std::move(*std::get_if<0>(&m_value));
    }

    E const& error(std::source_location location = std::source_location::current()) const
    {
        if (!is_error())
            detail::fail_error_of_value(location);
        return *std::get_if<1>(&m_value);
    }
    E release_error(std::source_location location = std::source_location::current())
    {
        if (!is_error())
            detail::fail_error_of_value(location);
        return std::move(*std::get_if<1>(&m_value));
    }

private:
    void check_value(std::source_location location) const
    {
        if (is_error())
            detail::fail_value_of_error(*std::get_if<1>(&m_value), location);
    }

    std::variant<T, E> m_value;
};

template<typename E>
class [[nodiscard]] Result<void, E> {
public:
    using ValueType = void;
    using ErrorType = E;

    Result() = default;
    Result(E error)
        : m_error(std::in_place_index<1>, std::move(error))
    {
    }

    bool is_error() const { return m_error.index() == 1; }
    explicit operator bool() const { return !is_error(); }

    void value(std::source_location location = std::source_location::current()) const
    {
        if (is_error())
            detail::fail_value_of_error(*std::get_if<1>(&m_error), location);
    }
    void release_value(std::source_location location = std::source_location::current()) const { value(location); }

    E const& error(std::source_location location = std::source_location::current()) const
    {
        if (!is_error())
            detail::fail_error_of_value(location);
        return *std::get_if<1>(&m_error);
    }
    E release_error(std::source_location location = std::source_location::current())
    {
        if (!is_error())
            detail::fail_error_of_value(location);
        return std::move(*std::get_if<1>(&m_error));
    }

private:
    std::variant<std::monostate, E> m_error;
};

}

// Returns the error of `expr` from the enclosing function (whose result type takes
// that error), else yields its value.
#define TRY(expr)                                  \
    ({                                             \
        auto _try_result = (expr);                 \
        if (_try_result.is_error())                \
            return _try_result.release_error();    \
        _try_result.release_value();               \
    })

// For what cannot fail: yields the value of `expr`, or ends in the fatal failure
// "{message}: {error's debug rendering}" located here. The error is a runtime::Error.
#define MUST(expr, message)                                                  \
    ({                                                                       \
        auto _must_result = (expr);                                          \
        if (_must_result.is_error())                                         \
            ::runtime::fail_with_error((message), _must_result.error());     \
        _must_result.release_value();                                        \
    })
