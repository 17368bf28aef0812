#pragma once

#include "page_script_list.h"

namespace shoji::gtk {

// The shell's own page scripts as embedded in the program; the invocation script is
// the builder's and is left empty here.
ShellPageScripts shell_page_scripts();

}
