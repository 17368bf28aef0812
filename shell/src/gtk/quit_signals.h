#pragma once

#include "owned_source.h"

#include <functional>
#include <vector>

namespace shoji::gtk {

// The system's quit requests, SIGTERM, SIGINT and SIGHUP, watched from the main loop
// for as long as this lives: each one that arrives calls `on_quit` on the main thread
// once the loop runs. One that the runtime held for the loop before (it came during
// start-up) calls `on_quit` at once, from the constructor.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void()> on_quit);

private:
    std::vector<OwnedSource> m_sources;
};

}
