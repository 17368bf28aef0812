#pragma once

#include "open_check.h"

#include <shoji/shell_plugin.h>

#include <memory>
#include <optional>

namespace shoji {

// The link plugin's shared state, made by its setup and kept in the state store.
struct LinkPluginState {
    std::shared_ptr<LinkOpener> opener;
    std::optional<OpenCheck> open_check; // present when the open setting is on
};

// Runs the open command for `request` and answers it; called on a worker thread.
void run_open_command(LinkPluginState const& state, CommandRequest request);

}
