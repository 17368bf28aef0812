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

std::optional<std::string> program_for(std::string_view name)
{
    auto lowered = to_ascii_lowercase(name);
    for (auto const& [listed, program] : open_programs)
        if (listed == lowered)
            return std::string(program);
    return std::nullopt;
}

}

void run_open_command(LinkPluginState const& state, CommandRequest request)
{
    auto& message = request.message;
    ArgumentQuery path_query { "open", "path", message, request.grants, "shell" };
    ArgumentQuery with_query { "open", "with", message, request.grants, "shell" };

    auto path = read_text_argument(path_query);
    if (auto* error = std::get_if<CommandError>(&path))
        return deliver_answer(std::move(request.channel), std::move(*error));
    auto with = read_optional_text_argument(with_query);
    if (auto* error = std::get_if<CommandError>(&with))
        return deliver_answer(std::move(request.channel), std::move(*error));

    std::optional<std::string> program;
    if (auto name = std::get<std::optional<std::string_view>>(with)) {
        program = program_for(*name);
        if (!program)
            return deliver_answer(std::move(request.channel),
                argument_error(with_query, format_text({ "unknown program ", "" }, { *name })));
    }

    auto target = std::get<std::string_view>(path);
    if (!state.open_check)
        return reject_command(std::move(request.channel), "the shell plugin's open setting is off");
    if (!state.open_check->matches(target))
        return reject_command(std::move(request.channel),
            format_text({ "Scoped command argument at position ", " was found, but failed regex validation ", "" },
                { "0", open_check_pattern }));

    auto opened = state.opener->open(std::string(target), program);
    if (opened.is_error())
        return reject_command(std::move(request.channel), "Scoped shell IO error: " + opened.error().display());
    answer_json(std::move(request.channel), nullptr);
}

}
