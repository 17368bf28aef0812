#pragma once

#include <glib-object.h>

#include <utility>

namespace shoji::gtk {

// Owns one reference to a GObject; move-only.
template<typename T>
class GObjectPtr {
public:
    GObjectPtr() = default;

    // Takes over a reference the caller owns (a `_new` result, a `g_steal_pointer`).
    static GObjectPtr adopt(T* object)
    {
        GObjectPtr holder;
        holder.m_object = object;
        return holder;
    }

    // Takes a reference of its own to an object the caller only borrows.
    static GObjectPtr retain(T* object)
    {
        return adopt(static_cast<T*>(g_object_ref(object)));
    }

    ~GObjectPtr() { reset(); }
    GObjectPtr(GObjectPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    GObjectPtr& operator=(GObjectPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    GObjectPtr(GObjectPtr const&) = delete;
    GObjectPtr& operator=(GObjectPtr const&) = delete;

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void reset()
    {
        if (auto* object = std::exchange(m_object, nullptr))
            g_object_unref(object);
    }

private:
    T* m_object { nullptr };
};

}
