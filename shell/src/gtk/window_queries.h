#pragma once

#include "app_window.h"

#include "plugins/window_directory.h"

#include <memory>

namespace shoji::gtk {

// The window commands' view of one GTK window; answers for a window that is gone
// are those of a hidden, empty one.
std::shared_ptr<WindowQueries> window_queries(std::shared_ptr<AppWindow> window);

}
