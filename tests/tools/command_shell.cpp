// command-shell: the real shell with a small page (tests/fixtures/command_page) that
// calls commands through window.shoji and hands every outcome to the command
// "report". Prints one JSON line, {"page": <the page's results>, "opened": [<targets
// the link plugin was asked to open>]}, then ends with status 0. The link plugin's
// opener only records. The command "frame_url" answers the address of a page on the
// web for the page to frame, from the environment variable TOLVAN_FRAME_URL.

#include "greet.h"
#include "recording_opener.h"

#include <build_app_context.h>
#include <command_page_assets.h>

#include <shoji/app_builder.h>
#include <shoji/asset_table.h>
#include <shoji/shell_plugin.h>

#include <runtime/fatal.h>
#include <runtime/process.h>

#include <cstdlib>
#include <iostream>
#include <mutex>

namespace {

auto const opener = std::make_shared<RecordingOpener>();

bool handle_command(shoji::CommandRequest request)
{
    if (request.message.command == "frame_url") {
        if (char const* url = std::getenv("TOLVAN_FRAME_URL"))
            shoji::answer_command(std::move(request.channel), std::string(url));
        else
            shoji::reject_command(std::move(request.channel), "TOLVAN_FRAME_URL is not set");
        return true;
    }
    if (request.message.command != "report")
        return tolvan::dispatch_command(std::move(request));
    auto const* results = std::get_if<nlohmann::json>(&request.message.arguments);
    nlohmann::json report { { "page", results ? *results : nlohmann::json() }, { "opened", opener->take() } };
    std::cout << report.dump() << std::endl;
    runtime::exit_process(0);
}

void app_main()
{
    auto builder = shoji::new_app_builder();
    auto plugin = shoji::build_plugin(shoji::describe_link_plugin(opener));
    if (plugin.is_error())
        runtime::fail_with_error("the link plugin was refused", plugin.error());
    shoji::register_plugin(builder.plugins, plugin.release_value());
    builder = shoji::set_command_handler(std::move(builder), handle_command);

    auto context = tolvan::build_app_context();
    context.assets = std::make_unique<shoji::AssetTable>(command_page_assets());
    auto run = shoji::build_and_run_app(std::move(builder), std::move(context));
    if (run.is_error())
        runtime::fail_with_error("error while running shoji application", run.error());
}

}

int main()
{
    return runtime::start_runtime(app_main);
}
