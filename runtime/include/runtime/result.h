#pragma once

// The one way fallible code reports: a Result holding a success value or an error
// value. TRY hands an error on to the caller; MUST ends in a fatal failure for what
// cannot fail. Asking a Result for the side it does not hold breaks the caller's
// own check and is a fatal failure too, never an exception.

#include <runtime/error.h>
#include <runtime/fatal.h>

#include <cstddef>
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

// What both kinds of Result share: the held side, and the error's accessors. `S` is
// the success value, or std::monostate for a Result<void>.
template<typename S, typename E>
class ResultBase {
public:
    using ErrorType = E;

    bool is_error() const { return m_held.index() == 1; }
    explicit operator bool() const { return !is_error(); }

    E const& error(std::source_location location = std::source_location::current()) const
    {
        if (!is_error())
            fail_error_of_value(location);
        return *std::get_if<1>(&m_held);
    }
    E release_error(std::source_location location = std::source_location::current())
    {
        if (!is_error())
            fail_error_of_value(location);
        return std::move(*std::get_if<1>(&m_held));
    }

protected:
    ResultBase() = default;
    template<std::size_t side, typename V>
    ResultBase(std::in_place_index_t<side> held, V&& value)
        : m_held(held, std::forward<V>(value))
    {
    }

    // The success value, after the check that there is one.
    S& success(std::source_location location)
    {
        check_value(location);
        return *std::get_if<0>(&m_held);
    }
    S const& success(std::source_location location) const
    {
        check_value(location);
        return *std::get_if<0>(&m_held);
    }
    void check_value(std::source_location location) const
    {
        if (is_error())
            fail_value_of_error(*std::get_if<1>(&m_held), location);
    }

private:
    std::variant<S, E> m_held;
};

}

template<typename T, typename E = Error>
class [[nodiscard]] Result : public detail::ResultBase<T, E> {
public:
    using ValueType = T;

    Result(T value)
        : detail::ResultBase<T, E>(std::in_place_index<0>, std::move(value))
    {
    }
    Result(E error)
        : detail::ResultBase<T, E>(std::in_place_index<1>, std::move(error))
    {
    }

    T& value(std::source_location location = std::source_location::current()) & { return this->success(location); }
    T const& value(std::source_location location = std::source_location::current()) const&
    {
        return this->success(location);
    }
    T release_value(std::source_location location = std::source_location::current())
    {
        return std::move(this->success(location));
    }
};

template<typename E>
class [[nodiscard]] Result<void, E> : public detail::ResultBase<std::monostate, E> {
public:
    using ValueType = void;

    Result() = default;
    Result(E error)
        : detail::ResultBase<std::monostate, E>(std::in_place_index<1>, std::move(error))
    {
    }

    void value(std::source_location location = std::source_location::current()) const { this->check_value(location); }
    void release_value(std::source_location location = std::source_location::current()) const { this->check_value(location); }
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
