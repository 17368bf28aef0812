#pragma once

// The one place where the shell's page scripts get their placeholders filled in: the
// scheme and channel names of scheme_names.h, and the invoke key.

#include "page_script_list.h"

#include <runtime/result.h>

#include <string>
#include <string_view>

namespace shoji {

// The shell's own page scripts as embedded in the program, with the names filled in;
// the invocation script is the builder's (fill_invocation_script with this run's key)
// and is left empty here, like the top frame's key.
runtime::Result<ShellPageScripts> shell_page_scripts();

// `script_template` with its one invoke-key placeholder replaced by `key`; a template
// without exactly one cannot be filled in. An empty template gives an empty script.
runtime::Result<std::string> fill_invocation_script(std::string_view script_template, std::string_view key);

// The command-call script as the pages get it, with `key`.
runtime::Result<std::string> fill_invocation_script(std::string_view key);

}
