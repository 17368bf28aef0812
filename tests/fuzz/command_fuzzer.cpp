// libFuzzer target: one command call a run, through the command scheme's request
// handling or the fallback channel's message handling into handle_command_request,
// with the real context's permission gate, the built-in plugins, dispatch_command,
// and a handler that reads a text argument under a key taken from the input.
//
// Input: byte 0 picks the channel, the content type, the key, the origin and the
// window; then the percent-encoded command name, a line feed, the argument key, a
// line feed, and the body (for the message channel: the whole message). The run's key
// is "fuzz0123456789abcdef", and the message channel's top-frame key the same, so
// inputs can carry them.
//
// Checked on every run: a call with this run's key is answered exactly once, any other
// call never; every JSON answer parses as JSON; a floating-point value that an
// argument error renders reads back to the same double; the open check never fails.

#include "greet.h"

#include "core/command_scheme.h"
#include "core/message_channel.h"
#include "fake_webview.h"
#include "fixed_window.h"
#include "plugins/builtin_plugins.h"
#include "plugins/shell/open_check.h"
#include "whole_scheme_request.h"

#include <build_app_context.h>

#include <runtime/fatal.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using Json = nlohmann::json;

constexpr std::string_view run_key = "fuzz0123456789abcdef";

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// The argument key of the current input.
std::string g_argument_key;

// A float rendered by the invalid-type error reads back to the value it renders.
void check_float_rendering(shoji::CommandMessage const& message, shoji::CommandError const& error)
{
    auto const* arguments = std::get_if<Json>(&message.arguments);
    // An empty key is refused before any value is looked at.
    if (g_argument_key.empty() || !arguments || !arguments->is_object() || !arguments->contains(g_argument_key))
        return;
    auto const& value = (*arguments)[g_argument_key];
    if (!value.is_number_float())
        return;
    // The rendering ends the text, after the command name, which may hold anything.
    auto text = error.value.get<std::string>();
    std::string_view const ending = "`, expected a borrowed string";
    auto at = text.rfind("floating point `");
    check(at != std::string::npos && text.ends_with(ending));
    auto start = at + 16;
    auto rendered = text.substr(start, text.size() - ending.size() - start);
    check(rendered.find_first_of(".e") != std::string::npos);
    check(std::strtod(rendered.c_str(), nullptr) == value.get<double>());
}

bool fuzz_handler(shoji::CommandRequest request)
{
    if (request.message.command == "greet")
        return tolvan::dispatch_command(std::move(request));
    shoji::ArgumentQuery query { request.message.command, g_argument_key, request.message, request.grants, std::nullopt };
    auto text = shoji::read_text_argument(query);
    auto optional = shoji::read_optional_text_argument(query);
    if (text.is_error())
        check_float_rendering(request.message, text.error());
    (void)optional;
    // Odd names are answered with what was read, even ones declined.
    if (request.message.command.size() % 2 == 0)
        return false;
    if (text.is_error()) {
        shoji::deliver_answer(std::move(request.channel), text.release_error());
        return true;
    }
    shoji::answer_command(std::move(request.channel), std::string(text.value()));
    return true;
}

struct Fixture {
    Fixture()
        : context(tolvan::build_app_context())
        , plugins(shoji::builtin_plugins(context, fixed_window_directory()))
        , open_check(shoji::OpenCheck::create().release_value())
    {
    }

    shoji::AppContext context;
    std::mutex gate_lock;
    shoji::PluginList plugins;
    shoji::CommandHandler handler = fuzz_handler;
    std::shared_ptr<shoji::StateStore> state = std::make_shared<shoji::StateStore>();
    shoji::OpenCheck open_check;
};

void check_response(shoji::SchemeResponse const& response)
{
    check(response.status == 200 || response.status == 400);
    bool json = false;
    for (auto const& [name, value] : response.headers)
        json = json || (name == "content-type" && value == "application/json");
    if (json)
        check(!Json::parse(response.body.begin(), response.body.end(), nullptr, false).is_discarded());
}

}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static Fixture fixture;
    if (size == 0)
        return 0;
    auto choice = data[0];
    std::string_view rest(reinterpret_cast<char const*>(data + 1), size - 1);
    auto line = [&] {
        auto end = rest.find('\n');
        auto part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        return std::string(part);
    };
    auto name = line();
    g_argument_key = line();
    std::string body(rest);
    // Argument keys are the program's own texts, always UTF-8.
    try {
        (void)Json(g_argument_key).dump();
    } catch (Json::type_error const&) {
        return -1;
    }

    bool over_messages = choice & 1;
    static char const* const content_types[] = { "application/json", "application/octet-stream", "", "Application/JSON; charset=utf-8" };
    std::string content_type = content_types[(choice >> 1) & 3];
    bool right_key = !(choice & 8);
    std::string caller = choice & 16 ? "https://example.com" : "shoji://localhost";
    std::string window = choice & 32 ? "Main" : "main";

    (void)fixture.open_check.matches(body);

    shoji::DispatchContext dispatch { run_key, fixture.context.permission_gate, fixture.gate_lock, fixture.plugins,
        fixture.handler, fixture.state };
    int answers = 0;
    if (over_messages) {
        shoji::answer_command_message(dispatch, body, run_key, caller + "/index.html", std::make_shared<FakeWebview>(window, window),
            [&](std::string) { ++answers; });
        check(answers <= 1);
        return 0;
    }

    shoji::Headers headers { { "Shoji-Callback", "1" }, { "Shoji-Error", "2" }, { "Origin", caller } };
    if (!content_type.empty())
        headers.emplace_back("Content-Type", content_type);
    if (right_key)
        headers.emplace_back("Shoji-Invoke-Key", std::string(run_key));
    shoji::SchemeRequest request { std::string(shoji::command_url_prefix) + name, choice & 64 ? "GET" : "POST", std::move(headers),
        shoji::Bytes(body.begin(), body.end()) };
    handle_whole_scheme_request(dispatch, std::move(request), std::make_shared<FakeWebview>(window, window),
        [&](shoji::SchemeResponse response) {
            ++answers;
            check_response(response);
        });
    check(answers == (right_key ? 1 : 0));
    return 0;
}
