#pragma once

// The application as a plugin sees it, with nothing behind it but a state store of
// its own: for plugins set up and called outside a running shell.

#include <shoji/plugin.h>

#include <memory>

class NullApp final : public shoji::AppHandle {
public:
    std::shared_ptr<shoji::StateStore> state() override { return m_state; }

private:
    std::shared_ptr<shoji::StateStore> m_state = std::make_shared<shoji::StateStore>();
};
