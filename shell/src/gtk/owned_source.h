#pragma once

#include <glib.h>

#include <utility>

namespace shoji::gtk {

// A source of the default main context, by its id, removed when its owner goes: what
// the source's callback was given can then be the owner itself.
class OwnedSource {
public:
    OwnedSource() = default;
    explicit OwnedSource(guint id)
        : m_id(id)
    {
    }
    OwnedSource(OwnedSource&& other) noexcept
        : m_id(std::exchange(other.m_id, 0))
    {
    }
    OwnedSource& operator=(OwnedSource&& other) noexcept
    {
        if (this != &other) {
            remove();
            m_id = std::exchange(other.m_id, 0);
        }
        return *this;
    }
    OwnedSource(OwnedSource const&) = delete;
    OwnedSource& operator=(OwnedSource const&) = delete;
    ~OwnedSource() { remove(); }

    explicit operator bool() const { return m_id != 0; }

    void remove()
    {
        if (m_id)
            g_source_remove(std::exchange(m_id, 0));
    }

    // Called from the source's own callback as it returns G_SOURCE_REMOVE: GLib removes
    // the source then, and it is no longer this one's to remove.
    void ending() { m_id = 0; }

private:
    guint m_id { 0 };
};

}
