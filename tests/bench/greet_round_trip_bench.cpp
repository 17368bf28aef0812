// One greet round trip in process: a page call through handle_command_request with
// the real context's permission gate and dispatch_command, to the delivered answer;
// and the same call as a command-scheme request, parsed and answered as a response.

#include "median_runs.h"

#include "fake_webview.h"
#include "greet.h"
#include "whole_scheme_request.h"

#include "core/command_scheme.h"

#include <build_app_context.h>

namespace {

// The dispatch context holds this key, and both paths present the same text, so every key check
// passes.
constexpr std::string_view key = "bench0123456789abcde";

// DispatchContext is built from the members above it, which are initialized first because they are
// declared first.
struct Host {
    shoji::AppContext context = tolvan::build_app_context();
    std::mutex gate_lock;
    shoji::PluginList plugins;
    // The application's own command handler, so the greet call runs the real dispatch.
    shoji::CommandHandler handler = tolvan::dispatch_command;
    std::shared_ptr<shoji::StateStore> state = std::make_shared<shoji::StateStore>();
    shoji::WebviewRef webview = std::make_shared<FakeWebview>();

    shoji::DispatchContext dispatch { key, context.permission_gate, gate_lock, plugins, handler, state };
};

void greet_through_the_dispatcher(benchmark::State& state)
{
    // One Host per benchmark, made outside the timed loop, so building the context is not timed.
    Host host;
    std::size_t answered = 0;
    for (auto _ : state) {
        // A fresh call is built on each iteration because handle_command_request takes it by move.
        shoji::PageCall call {
            .command = "greet",
            .payload = nlohmann::json { { "name", "Ada" } },
            .headers = {},
            .success_callback = 1,
            .error_callback = 2,
            .caller = "shoji://localhost",
            .webview = host.webview,
            .deliver = [&](shoji::CommandAnswer answer) {
                // Summing the answer lengths keeps the answer in use; std::get throws if the
                // answer is not a JsonAnswer.
                answered += std::get<shoji::JsonAnswer>(answer).json_text.size();
            },
        };
        // The key compared as a transport compares it, once a call.
        if (auto key_passed = shoji::check_invoke_key(host.dispatch, key, call.command))
            shoji::handle_command_request(host.dispatch, *key_passed, std::move(call));
    }
    // Keeps the sum, and with it the answers, from being optimized away.
    benchmark::DoNotOptimize(answered);
}
BENCHMARK(greet_through_the_dispatcher)->Unit(benchmark::kMicrosecond);

void greet_as_a_command_scheme_request(benchmark::State& state)
{
    Host host;
    std::string body = R"({"name":"Ada"})";
    std::size_t answered = 0;
    for (auto _ : state) {
        // The request is built inside the timed loop, so its headers and body copy are timed along
        // with parsing and answering.
        shoji::SchemeRequest request { "shoji-ipc://localhost/?greet", "POST",
            { { "Content-Type", "application/json" }, { "Shoji-Invoke-Key", std::string(key) }, { "Shoji-Callback", "1" },
                { "Shoji-Error", "2" }, { "Origin", "shoji://localhost" } },
            shoji::Bytes(body.begin(), body.end()) };
        // Response body lengths are summed for the same reason as the dispatcher path.
        handle_whole_scheme_request(host.dispatch, std::move(request), host.webview,
            [&](shoji::SchemeResponse response) { answered += response.body.size(); });
    }
    benchmark::DoNotOptimize(answered);
}
BENCHMARK(greet_as_a_command_scheme_request)->Unit(benchmark::kMicrosecond);

}

// Prints the reported time per call for each path as its own figure.
int main(int argc, char** argv)
{
    auto times = bench::run_benchmarks(argc, argv);
    bench::print_figure(
        { { "name", "greet in process" }, { "value", times.of("greet_through_the_dispatcher") }, { "unit", "us per call" } });
    bench::print_figure({ { "name", "greet as a command-scheme request" },
        { "value", times.of("greet_as_a_command_scheme_request") }, { "unit", "us per call" } });
    return 0;
}
