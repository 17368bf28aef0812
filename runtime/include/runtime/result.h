#pragma once

#include <runtime/error.h>

#include <type_traits>
#include <utility>
#include <variant>

namespace runtime {

// A success value or an error value.
template<typename T>
class [[nodiscard]] Result {
public:
    Result(T value)
        : m_value(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Error error)
        : m_value(std::in_place_index<1>, std::move(error))
    {
    }

    bool is_error() const { return m_value.index() == 1; }
    explicit operator bool() const { return !is_error(); }

    T& value() & { return std::get<0>(m_value); }
    T const& value() const& { return std::get<0>(m_value); }
    T&& value() && { return std::get<0>(std::move(m_value)); }
    T release_value() { return std::get<0>(std::move(m_value)); }

    Error const& error() const { return std::get<1>(m_value); }
    Error release_error() { return std::get<1>(std::move(m_value)); }

private:
    std::variant<T, Error> m_value;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error)
        : m_error(std::move(error))
        , m_failed(true)
    {
    }

    bool is_error() const { return m_failed; }
    explicit operator bool() const { return !m_failed; }
    void value() const { }
    void release_value() { }
    Error const& error() const { return m_error; }
    Error release_error() { return std::move(m_error); }

private:
    Error m_error { {}, {} };
    bool m_failed { false };
};

}

// Returns the error of `expr` from the enclosing function, else yields its value.
#define TRY(expr)                                  \
    ({                                             \
        auto _try_result = (expr);                 \
        if (_try_result.is_error())                \
            return _try_result.release_error();    \
        _try_result.release_value();               \
    })
