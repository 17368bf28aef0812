// dispatch-probe: runs command calls through the shell's command-scheme handling and
// handle_command_request, with the real context's permission gate, dispatch_command
// and the real plugins (the built-in ones with one fixed window "main"; the link
// plugin with an opener that only records).
//
// Reads one JSON object a line from standard input:
//   {"cmd": NAME, "json": VALUE}        the arguments as JSON
//   {"cmd": NAME, "bytes": "BASE64"}    the arguments as raw bytes
//   {"cmd": NAME, "raw": "TEXT"}        TEXT as the body of a JSON call, parsed by the shell
// with optional "key": "wrong" (this run's key with one byte changed) or any other
// text as the key, "origin": "remote" (a page on the web), "opaque" (a frame the
// engine calls "null") or "none" (no Origin header) in place of the app's own page,
// "window": LABEL, and "content_type": TYPE in place of the body's own.
// Prints one JSON line a call:
//   {"answered": BOOL, "status": N, "response": "ok"|"error", "content_type": TYPE,
//    "body": TEXT, "opened": [TARGET...]}
// with only "answered": false for a call that got no answer.

#include "greet.h"
#include "fake_webview.h"
#include "fixed_window.h"
#include "null_app.h"
#include "recording_opener.h"
#include "whole_scheme_request.h"

#include "core/command_scheme.h"
#include "plugins/builtin_plugins.h"

#include <build_app_context.h>

#include <shoji/app_builder.h>
#include <shoji/shell_plugin.h>

#include <runtime/fatal.h>
#include <runtime/start.h>

#include <glib.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>

namespace {

using Json = nlohmann::json;
using Line = nlohmann::ordered_json; // the output keeps the documented order

// One call's outcome: its response, or none once its responder is gone unanswered.
struct Outcome {
    std::mutex lock;
    std::condition_variable settled_signal;
    bool settled { false };
    std::optional<shoji::SchemeResponse> response;

    void settle(std::optional<shoji::SchemeResponse> answer)
    {
        std::lock_guard guard(lock);
        if (settled)
            return;
        settled = true;
        response = std::move(answer);
        settled_signal.notify_all();
    }
};

// Settles the outcome unanswered when the last copy of the responder goes.
struct DropWatch {
    explicit DropWatch(std::shared_ptr<Outcome> watched)
        : outcome(std::move(watched))
    {
    }
    DropWatch(DropWatch const&) = delete;
    ~DropWatch() { outcome->settle(std::nullopt); }
    std::shared_ptr<Outcome> outcome;
};

shoji::Bytes decode_base64(std::string const& text)
{
    gsize length = 0;
    guchar* decoded = g_base64_decode(text.c_str(), &length);
    shoji::Bytes bytes(decoded, decoded + length);
    g_free(decoded);
    return bytes;
}

std::string wrong_key(std::string key)
{
    key.back() = key.back() == 'x' ? 'y' : 'x';
    return key;
}

struct Probe {
    Probe()
        : context(tolvan::build_app_context())
        , key(shoji::new_app_builder().invoke_key)
    {
        plugins = shoji::builtin_plugins(context, fixed_window_directory());
        auto link = shoji::build_plugin(shoji::describe_link_plugin(opener));
        if (link.is_error())
            runtime::fail_with_error("the link plugin was refused", link.error());
        shoji::register_plugin(plugins, link.release_value());
        for (auto& plugin : plugins) {
            auto set_up = plugin->set_up(app, nullptr);
            if (set_up.is_error())
                runtime::fail_with_error("a plugin failed to set up", set_up.error());
        }
    }

    Line call(Json const& input)
    {
        if (!input.is_object() || !input.contains("cmd") || !input["cmd"].is_string())
            return { { "input_error", "each line is a JSON object with a text \"cmd\"" } };

        std::string content_type = "application/json";
        std::string body = "{}";
        if (input.contains("bytes")) {
            auto bytes = decode_base64(input.value("bytes", ""));
            body.assign(bytes.begin(), bytes.end());
            content_type = "application/octet-stream";
        } else if (input.contains("raw")) {
            body = input.value("raw", "");
        } else if (input.contains("json")) {
            body = input["json"].dump();
        }
        content_type = input.value("content_type", content_type);
        std::string presented = key;
        if (input.contains("key"))
            presented = input["key"] == "wrong" ? wrong_key(key) : input.value("key", "");
        shoji::SchemeRequest request {
            std::string(shoji::command_url_prefix) + percent_encode(input["cmd"].get<std::string>()),
            "POST",
            { { "Content-Type", content_type }, { "Shoji-Invoke-Key", presented }, { "Shoji-Callback", "1" }, { "Shoji-Error", "2" } },
            shoji::Bytes(body.begin(), body.end()),
        };
        auto origin = input.value("origin", "");
        if (origin != "none")
            request.headers.emplace_back("Origin", origin == "remote" ? "https://example.com" : origin == "opaque" ? "null" : "shoji://localhost");
        auto outcome = std::make_shared<Outcome>();
        auto watch = std::make_shared<DropWatch>(outcome);
        shoji::DispatchContext dispatch { key, context.permission_gate, gate_lock, plugins, handler, app.state() };
        auto window = input.value("window", "main");
        handle_whole_scheme_request(dispatch, std::move(request), std::make_shared<FakeWebview>(window, window),
            [outcome, watch = std::move(watch)](shoji::SchemeResponse response) { outcome->settle(std::move(response)); });

        std::unique_lock guard(outcome->lock);
        if (!outcome->settled_signal.wait_for(guard, std::chrono::seconds(10), [&] { return outcome->settled; }))
            return { { "answered", false }, { "timed_out", true } };
        if (!outcome->response)
            return { { "answered", false } };
        return describe(*outcome->response);
    }

    Line describe(shoji::SchemeResponse const& response)
    {
        auto header = [&](std::string_view name) -> Line {
            for (auto const& [key, value] : response.headers)
                if (key == name)
                    return value;
            return nullptr;
        };
        Line line { { "answered", true }, { "status", response.status }, { "response", header(shoji::response_status_header) },
            { "content_type", header("content-type") } };
        line["body"] = std::string(response.body.begin(), response.body.end());
        line["opened"] = opener->take();
        return line;
    }

    static std::string percent_encode(std::string const& text)
    {
        static char const digits[] = "0123456789ABCDEF";
        std::string encoded;
        for (unsigned char c : text) {
            if (g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                encoded += char(c);
            } else {
                encoded += '%';
                encoded += digits[c >> 4];
                encoded += digits[c & 15];
            }
        }
        return encoded;
    }

    shoji::AppContext context;
    std::string key;
    std::mutex gate_lock;
    std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
    NullApp app;
    shoji::PluginList plugins;
    shoji::CommandHandler handler = tolvan::dispatch_command;
};

void probe_main()
{
    Probe probe;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.empty())
            continue;
        auto input = Json::parse(line, nullptr, false);
        // Bodies may hold any bytes: ill-formed UTF-8 is shown as U+FFFD.
        std::cout << probe.call(input).dump(-1, ' ', false, Line::error_handler_t::replace) << '\n' << std::flush;
    }
}

}

int main()
{
    return runtime::start_runtime(probe_main);
}
