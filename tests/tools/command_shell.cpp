// command-shell: the real shell with a small page (tests/fixtures/command_page) that
// calls commands through window.shoji and hands every outcome to the command
// "report". Prints one JSON line, {"page": <the page's results>, "opened": [<targets
// the link plugin was asked to open>]}, then ends with status 0. The link plugin's
// opener only records, and prints {"opening": TARGET} as it is asked; with
// TOLVAN_SLOW_OPENS set it returns 300 ms after that. The command "note" prints
// {"note": <its arguments>}. The command "slow" prints {"slow": <its arguments>} as it
// starts and answers them two seconds later, from a thread of its own; "started"
// answers how many slow calls and opens have started ({"slow": N, "opening": M}).
// The commands "frame_url" and "outside_url" answer the addresses of pages on the
// web, from the environment variables TOLVAN_FRAME_URL and TOLVAN_OUTSIDE_URL.
//
//   command-shell [PAGE]     the window starts at PAGE of the page's folder (index.html),
//                            or at PAGE itself when it is a web address

#include "greet.h"
#include "recording_opener.h"

#include <build_app_context.h>
#include <command_page_assets.h>

#include <shoji/app_builder.h>
#include <shoji/asset_table.h>
#include <shoji/shell_plugin.h>

#include <runtime/exit.h>
#include <runtime/fatal.h>
#include <runtime/start.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

// How long a slow call and a slow open take: a page that leaves once it has seen its
// calls start finds them still running, on a busy machine too.
constexpr auto slow_call_time = std::chrono::seconds(2);
constexpr auto slow_open_time = std::chrono::milliseconds(300);

std::atomic<int> g_slow_started { 0 };
std::atomic<int> g_opens_started { 0 };

// Says what it is asked to open at once: a page that never reports can still have asked.
class PrintingOpener final : public shoji::LinkOpener {
public:
    runtime::Result<void> open(std::string const& target, std::optional<std::string> const& program) override
    {
        auto result = m_recording.open(target, program);
        print_line(nlohmann::json { { "opening", program ? target + " with " + *program : target } });
        ++g_opens_started;
        if (m_slow)
            std::this_thread::sleep_for(slow_open_time);
        return result;
    }

    std::vector<std::string> take() { return m_recording.take(); }

    static void print_line(nlohmann::json const& line)
    {
        static std::mutex lock;
        std::lock_guard guard(lock);
        std::cout << line.dump() << std::endl;
    }

private:
    RecordingOpener m_recording;
    bool const m_slow { std::getenv("TOLVAN_SLOW_OPENS") != nullptr };
};

auto const opener = std::make_shared<PrintingOpener>();

// The commands that answer an address from the environment.
constexpr std::pair<std::string_view, char const*> address_commands[] {
    { "frame_url", "TOLVAN_FRAME_URL" },
    { "outside_url", "TOLVAN_OUTSIDE_URL" },
};

bool handle_command(shoji::CommandRequest request)
{
    auto const& command = request.message.command;
    for (auto [name, variable] : address_commands) {
        if (command != name)
            continue;
        if (char const* url = std::getenv(variable))
            shoji::answer_command(std::move(request.channel), std::string(url));
        else
            shoji::reject_command(std::move(request.channel), std::string(variable) + " is not set");
        return true;
    }
    auto const* arguments = std::get_if<nlohmann::json>(&request.message.arguments);
    if (command == "note") {
        PrintingOpener::print_line(nlohmann::json { { "note", arguments ? *arguments : nlohmann::json() } });
        shoji::answer_json(std::move(request.channel), nlohmann::json());
        return true;
    }
    if (command == "slow") {
        auto said = arguments ? *arguments : nlohmann::json();
        PrintingOpener::print_line(nlohmann::json { { "slow", said } });
        ++g_slow_started;
        std::thread([channel = std::move(request.channel), said]() mutable {
            std::this_thread::sleep_for(slow_call_time);
            shoji::answer_json(std::move(channel), said);
        }).detach();
        return true;
    }
    if (command == "started") {
        shoji::answer_json(std::move(request.channel), nlohmann::json { { "slow", g_slow_started.load() }, { "opening", g_opens_started.load() } });
        return true;
    }
    if (command != "report")
        return tolvan::dispatch_command(std::move(request));
    PrintingOpener::print_line(nlohmann::json { { "page", arguments ? *arguments : nlohmann::json() }, { "opened", opener->take() } });
    runtime::exit_process(0);
}

std::string g_start_page = "index.html";

void app_main()
{
    auto builder = shoji::new_app_builder();
    auto plugin = shoji::build_plugin(shoji::describe_link_plugin(opener));
    if (plugin.is_error())
        runtime::fail_with_error("the link plugin was refused", plugin.error());
    shoji::register_plugin(builder.plugins, plugin.release_value());
    builder = shoji::set_command_handler(std::move(builder), handle_command);

    auto context = tolvan::build_app_context();
    auto& url = context.settings.windows.at(0).url;
    url.text = g_start_page;
    if (g_start_page.starts_with("http://") || g_start_page.starts_with("https://"))
        url.kind = shoji::WindowUrl::Kind::External;
    context.assets = std::make_unique<shoji::AssetTable>(command_page_assets());
    auto run = shoji::build_and_run_app(std::move(builder), std::move(context));
    if (run.is_error())
        runtime::fail_with_error("error while running shoji application", run.error());
}

}

int main(int argc, char** argv)
{
    if (argc > 1)
        g_start_page = argv[1];
    return runtime::start_runtime(app_main);
}
