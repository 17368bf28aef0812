#pragma once

#include "page_script_list.h"

#include <runtime/result.h>

namespace shoji::gtk {

// The shell's own page scripts as embedded in the program, with the scheme names
// filled in; the invocation script is the builder's and is left empty here.
runtime::Result<ShellPageScripts> shell_page_scripts();

}
