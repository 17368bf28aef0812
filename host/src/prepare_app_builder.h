#pragma once

#include <shoji/app_builder.h>

namespace tolvan {

// Start-up's first steps: a new builder with this run's invoke key, the link plugin
// registered, dispatch_command installed. Nothing is set up yet.
shoji::AppBuilder prepare_app_builder();

}
