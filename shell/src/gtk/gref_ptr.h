#pragma once

#include <glib-object.h>

#include <utility>

namespace shoji::gtk {

// How a counted GLib type takes and drops a reference. GObject types are the rule;
// every other counted type that is held has a line of its own below.
template<typename T>
struct GRefCounting {
    // A floating reference (that of a widget nothing holds yet) is sunk, as a container would.
    static T* ref(T* object) { return static_cast<T*>(g_object_ref_sink(object)); }
    static void unref(T* object) { g_object_unref(object); }
};

#define SHOJI_GREF_COUNTING(Type, ref_function, unref_function)       \
    template<>                                                        \
    struct GRefCounting<Type> {                                       \
        static Type* ref(Type* object) { return ref_function(object); } \
        static void unref(Type* object) { unref_function(object); }   \
    };

SHOJI_GREF_COUNTING(GMainLoop, g_main_loop_ref, g_main_loop_unref)

#undef SHOJI_GREF_COUNTING

// Owns one reference to a counted GLib object. From a plain pointer there are two
// ways in, and the name says which: adopt a reference the caller was given, or
// retain, taking a new one on an object the caller only borrows. A copy retains.
template<typename T>
class GRefPtr {
public:
    GRefPtr() = default;

    // Takes over a reference the caller owns (a `_new` result, a `g_steal_pointer`).
    static GRefPtr adopt(T* object)
    {
        GRefPtr holder;
        holder.m_object = object;
        return holder;
    }

    // Takes a reference of its own to an object the caller only borrows.
    static GRefPtr retain(T* object) { return adopt(object ? GRefCounting<T>::ref(object) : nullptr); }

    ~GRefPtr() { reset(); }
    GRefPtr(GRefPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    GRefPtr& operator=(GRefPtr&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    GRefPtr(GRefPtr const& other)
        : GRefPtr(retain(other.m_object))
    {
    }
    GRefPtr& operator=(GRefPtr const& other)
    {
        if (this != &other)
            *this = retain(other.m_object);
        return *this;
    }

    T* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    void reset()
    {
        if (auto* object = std::exchange(m_object, nullptr))
            GRefCounting<T>::unref(object);
    }

private:
    T* m_object { nullptr };
};

}
