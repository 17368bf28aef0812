#pragma once

namespace runtime {

// Installs the handler that records each of quit_signals for
// take_early_quit_request, and gives a second signal of a kind already recorded the
// system's default action.
void hold_quit_signals() noexcept;

}
