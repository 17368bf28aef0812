#pragma once

// The link plugin "shell": its page script turns clicks on links meant for a new
// window into "plugin:shell|open", and that command opens web, mail and telephone
// addresses that pass the open check with the system's default handler.

#include <shoji/plugin.h>

#include <runtime/result.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shoji {

// Opens one target for the open command, on a worker thread.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // With no program, the target goes to the system's default handler; with one,
    // the program is started with argv [program, target], never through a shell.
    // The error's display text is the system's description.
    virtual runtime::Result<void> open(std::string const& target, std::optional<std::string> const& program) = 0;
};

// The system's opener: GIO's default handler, or the named program. It is given the
// names of the variables that the shell sets in its own environment for its web
// process alone: each that is not set when the opener is made, before the shell sets
// them, is left out of every program the opener starts; one that is set is the
// starter's and stays.
std::shared_ptr<LinkOpener> system_link_opener(std::vector<std::string> shell_only_names);

// The link plugin's description with the system's opener.
PluginDescription shell_plugin_init();

// The link plugin's description with the given opener.
PluginDescription describe_link_plugin(std::shared_ptr<LinkOpener> opener);

}
