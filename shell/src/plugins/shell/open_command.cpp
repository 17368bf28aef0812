#include "link_plugin_state.h"

#include "core/ascii_case.h"

#include <array>
#include <utility>

namespace shoji {

namespace {

// The programs that "with" may name, lower-cased, and the program each starts.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> open_programs { {
    { "open", "open" },
    { "start", "start" },
    { "xdg-open", "xdg-open" },
    { "gio", "gio" },
    { "gnome-open", "gnome-open" },
    { "kde-open", "kde-open" },
    { "wslview", "wslview" },
    { "firefox", "firefox" },
    { "chrome", "google-chrome" },
    { "google chrome", "google-chrome" },
    { "chromium", "chromium" },
    { "safari", "safari" },
} };

// The program that `with_query`'s "with" names, else the unknown-program error.
runtime::Result<std::string, CommandError> program_for(ArgumentQuery const& with_query, std::string_view name)
{
    auto lowered = to_ascii_lowercase(name);
    for (auto const& [listed, program] : open_programs)
        if (listed == lowered)
            return std::string(program);
    return argument_error(with_query, format_text({ "unknown program ", "" }, { name }));
}

// Opens the request's "path" (with the program its "with" names); the answer is null.
runtime::Result<nlohmann::json, CommandError> open_target(LinkPluginState const& state, CommandRequest const& request)
{
    ArgumentQuery path_query { "open", "path", request.message, request.grants, "shell" };
    ArgumentQuery with_query { "open", "with", request.message, request.grants, "shell" };

    auto target = TRY(read_text_argument(path_query));
    std::optional<std::string> program;
    if (auto name = TRY(read_optional_text_argument(with_query)))
        program = TRY(program_for(with_query, *name));

    if (!state.open_check)
        return CommandError::from_text("the shell plugin's open setting is off");
    // The opener hands the target on as a C string, which a NUL would cut short: the
    // check must see all that is opened.
    if (target.find('\0') != std::string_view::npos || !state.open_check->matches(target))
        return CommandError::from_text(
            format_text({ "Scoped command argument at position ", " was found, but failed regex validation ", "" },
                { "0", open_check_pattern }));

    auto opened = state.opener->open(std::string(target), program);
    if (opened.is_error())
        return CommandError::from_text("Scoped shell IO error: " + opened.error().display());
    return nlohmann::json(nullptr);
}

}

void run_open_command(LinkPluginState const& state, CommandRequest request)
{
    auto answer = open_target(state, request);
    answer_json(std::move(request.channel), std::move(answer));
}

}
