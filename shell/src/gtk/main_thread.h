#pragma once

#include <functional>

namespace shoji::gtk {

// Runs `task` on the main thread: at once when called there (the thread that runs
// the default main context), else from the main loop as soon as it next runs.
void run_on_main_thread(std::function<void()> task);

}
