#pragma once

#include <shoji/app_context.h>

namespace tolvan {

// Builds the program's whole application context from constants of the build.
// Reads no file, argument or environment variable. A parse failure of a built-in
// constant is a fatal failure on the calling thread.
shoji::AppContext build_app_context();

}
