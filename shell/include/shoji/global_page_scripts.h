#pragma once

#include <shoji/page_scripts.h>

namespace shoji {

// The shell's own page API and, after it, the link plugin's page API (which needs
// the first one's global object).
GlobalPageScripts shell_global_page_scripts();

}
