#pragma once

#include <memory>
#include <string>

namespace shoji::gtk {

class AppWindow;

// Watches the web process behind `window`'s web view for as long as the view lives,
// under the loop's guard. When the process ends (killed, crashed, out of memory), one
// line on the standard error stream names the window and the reason, and the view
// loads its page again (`start_url` when it had none yet), which starts a new web
// process. The third end within a minute is a fatal failure instead: a page that takes
// its process down again and again is not loaded forever.
void recover_web_process(std::shared_ptr<AppWindow> const& window, std::string start_url);

}
