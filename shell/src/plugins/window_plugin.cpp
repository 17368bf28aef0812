/*
 * Builds the "window" plugin. Each command name maps to a function over a WindowQueries, and the
 * handler finds the target window through the WindowDirectory before running that function.
 * "get_all_windows" is answered on its own, from the directory's labels, because it concerns no
 * single window. Results become JSON: sizes as width and height, positions as x and y, and states
 * as booleans. An unknown window or a bad argument becomes a command error.
 */
#include "builtin.h"

#include <map>

namespace shoji {

namespace {

using Json = nlohmann::json;
using WindowCommand = Json (*)(WindowQueries&);

// For example, an 800 by 600 window at scale 2 gives {"width":1600,"height":1200}.
Json size_json(PhysicalSize size) { return { { "width", size.width }, { "height", size.height } }; }
Json position_json(PhysicalPosition position) { return { { "x", position.x }, { "y", position.y } }; }
// Each instantiation is a plain function, so it fits the WindowCommand pointer type just as the
// captureless lambdas do.
template<WindowState state>
Json state_json(WindowQueries& window) { return Json(window.has_state(state)); }

// The commands that act on one window, by name.
std::map<std::string_view, WindowCommand> const window_commands {
    { "title", [](WindowQueries& w) { return Json(w.title()); } },
    { "inner_size", [](WindowQueries& w) { return size_json(w.inner_size()); } },
    { "outer_size", [](WindowQueries& w) { return size_json(w.outer_size()); } },
    { "inner_position", [](WindowQueries& w) { return position_json(w.inner_position()); } },
    { "outer_position", [](WindowQueries& w) { return position_json(w.outer_position()); } },
    { "scale_factor", [](WindowQueries& w) { return Json(w.scale_factor()); } },
    { "is_visible", state_json<WindowState::Visible> },
    { "is_focused", state_json<WindowState::Focused> },
    { "is_resizable", state_json<WindowState::Resizable> },
    { "is_decorated", state_json<WindowState::Decorated> },
    { "is_closable", state_json<WindowState::Closable> },
    { "is_maximized", state_json<WindowState::Maximized> },
    { "is_minimized", state_json<WindowState::Minimized> },
    { "is_fullscreen", state_json<WindowState::Fullscreen> },
    { "internal_toggle_maximize", [](WindowQueries& w) { w.toggle_maximize(); return Json(nullptr); } },
};

// A window command acts on the window named by its optional "label", else on the
// calling web view's window.
runtime::Result<Json, CommandError> run_window_command(WindowDirectory const& windows, WindowCommand command,
    CommandRequest const& request)
{
    // "label" is read with the request's grants under the "window" plugin's name, in the name of
    // whichever command is running.
    ArgumentQuery query { request.message.command, "label", request.message, request.grants, "window" };
    auto named = TRY(read_optional_text_argument(query));
    // A call that has neither a label nor a web view looks up the empty label.
    std::string_view window_label = named ? *named : request.message.webview ? request.message.webview->window_label() : "";
    auto window = windows.find(window_label);
    // A label with no window, including one whose window has since closed, ends here.
    if (!window)
        return CommandError::from_text("window not found");
    return command(*window);
}

}

PluginDescription describe_window_plugin(WindowDirectory windows)
{
    auto description = describe_plugin("window");
    // The directory is captured by value, so the handler keeps its own copy of the find and labels
    // functions.
    description.command_handler = [windows = std::move(windows)](CommandRequest request) {
        if (request.message.command == "get_all_windows") {
            answer_json(std::move(request.channel), Json(windows.labels()));
            return true;
        }
        auto found = window_commands.find(request.message.command);
        // Returning false reports a name that is not a window command as not handled.
        if (found == window_commands.end())
            return false;
        auto answer = run_window_command(windows, found->second, request);
        // answer_json receives either the command's JSON or its error.
        answer_json(std::move(request.channel), std::move(answer));
        return true;
    };
    return description;
}

}
