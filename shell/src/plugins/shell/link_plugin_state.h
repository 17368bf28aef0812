#pragma once

#include "open_check.h"

#include <shoji/shell_plugin.h>

#include <map>
#include <mutex>
#include <optional>
#include <sys/types.h>

namespace shoji {

// The link plugin's shared state, made by its setup and kept in the state store.
struct LinkPluginState {
    std::shared_ptr<LinkOpener> opener;
    std::optional<OpenCheck> open_check; // present when the open setting is on

    // Child processes started through the plugin, by process id. No command that
    // starts one is offered, so it stays empty; the exit hook ends what it holds.
    std::mutex children_lock;
    std::map<pid_t, pid_t> children;
};

// Runs the open command for `request` and answers it; called on a worker thread.
void run_open_command(LinkPluginState const& state, CommandRequest request);

}
