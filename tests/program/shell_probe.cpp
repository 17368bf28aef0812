// Runs the real shell over a fixture asset source read from folders, with two
// test-only plugins: "probe" answers the scheme "probe", on which the fixture pages
// report what they see (each report becomes one line on standard output); "probe2"
// only has a page script. Both print the application events they get. The
// context's global page scripts are fixture scripts that record their order.
//
//   shell-probe [--start PAGE] [--windows N] [--fail-at EVENT] [--quit-at WHEN] FOLDER [PREFIX=FOLDER|KEY=FILE ...]
//
// FOLDER's files are served under their path; each PREFIX=FOLDER adds FOLDER's files
// under "/PREFIX/", each KEY=FILE one file under "/KEY". The window "shell probe"
// starts at PAGE ("probe.html" unless given); with N windows the others are titled
// "shell probe 2" and on. With EVENT ("ready", "exit_requested" or "exit") the
// "probe" plugin's event hook ends in a fatal failure at that event. With WHEN
// ("start": before the shell is given the builder; "setup": in the "probe" plugin's
// setup) the probe sends itself SIGTERM. The "probe" plugin's page script also
// reports what every media element of a page does.
//
// Failing places for the tests of the loop's ends, each a fatal failure: the page
// "/fail-to-serve" (the asset source fails), the address "probe://localhost/fail"
// (the scheme handler fails), and the application's commands "fail" (the handler
// fails) and "fail_on_main_thread" (answered, then a task handed from a worker
// thread to the main thread fails). The command "echo" answers its arguments.

#include <shoji/app_builder.h>
#include <shoji/app_context.h>

#include "gtk/main_thread.h"

#include <runtime/fatal.h>
#include <runtime/start.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

class FolderAssets final : public shoji::AssetSource {
public:
    void add(std::filesystem::path const& path, std::string const& prefix)
    {
        if (std::filesystem::is_regular_file(path)) {
            m_files["/" + prefix] = read(path);
            return;
        }
        for (auto const& entry : std::filesystem::recursive_directory_iterator(path)) {
            if (entry.is_regular_file())
                m_files["/" + prefix + std::filesystem::relative(entry.path(), path).generic_string()] = read(entry.path());
        }
    }

    void setup(shoji::AppHandle&) override { std::puts("{\"asset_setup\": true}"); }
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const override
    {
        if (key == "/fail-to-serve")
            runtime::fail("the probe's asset source fails"); // @page-failure
        auto found = m_files.find(std::string(key));
        if (found == m_files.end())
            return std::nullopt;
        return found->second;
    }
    std::vector<shoji::StoredAsset> iter() const override
    {
        std::vector<shoji::StoredAsset> assets;
        for (auto const& [key, bytes] : m_files)
            assets.push_back({ key, bytes });
        return assets;
    }
    std::vector<shoji::ScriptHash> script_hashes(std::string_view) const override { return {}; }

private:
    static std::vector<std::uint8_t> read(std::filesystem::path const& path)
    {
        std::ifstream file(path, std::ios::binary);
        return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    }

    std::map<std::string, std::vector<std::uint8_t>> m_files;
};

std::string g_start_page = "probe.html";
int g_window_count = 1;
std::string g_failing_event;
std::string g_quit_at;
std::vector<std::string> g_arguments;

constexpr std::array<std::string_view, 2> fixture_global_scripts {
    "window.__probe_order = (window.__probe_order || []).concat('global1');",
    "window.__probe_order = (window.__probe_order || []).concat('global2');",
};

void print_line(std::string const& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

char const* event_name(shoji::AppEvent const& event)
{
    static constexpr char const* names[] = { "ready", "exit_requested", "exit" };
    return names[int(event.kind)];
}

// An event hook that prints each event with the plugin's name.
auto printing_event_hook(std::string plugin)
{
    return [plugin](shoji::AppHandle&, shoji::AppEvent const& event) {
        print_line(std::string("{\"event\": \"") + event_name(event) + "\", \"plugin\": \"" + plugin + "\"}");
    };
}

shoji::PluginDescription probe_plugin()
{
    auto probe = shoji::describe_plugin("probe");
    // Sees what the shell's scripts before it defined, and proves its own wrapping:
    // `wrapped` stays local to the wrapper function.
    probe.page_script = "var wrapped = 1; window.__probe_order = (window.__probe_order || []).concat('probe');"
                        " window.__probe_seen = { internal: typeof window.__shoji_internal,"
                        " labels: window.__shoji_internal && window.__shoji_internal.metadata,"
                        " core: typeof (window.__shoji_internal && window.__shoji_internal.transformCallback),"
                        " invoke: typeof (window.__shoji_internal && window.__shoji_internal.invoke),"
                        " pageApi: typeof window.shoji, thisIsWindow: this === window };"
                        // Media events do not bubble: listen in the capture phase.
                        " ['playing', 'ended', 'error'].forEach(function (type) {"
                        "  document.addEventListener(type, function (event) {"
                        "   var target = event.target, media = target.closest ? target.closest('audio, video') : null;"
                        "   if (!media) return;"
                        "   fetch('probe://localhost/media', { method: 'POST', body: JSON.stringify({ media: {"
                        "    event: type, on: target.localName, index: Array.prototype.indexOf.call(document.querySelectorAll('audio, video'), media),"
                        "    page: location.pathname, src: (target.currentSrc || target.src || '').slice(0, 5),"
                        "    currentTime: media.currentTime, error: media.error && media.error.code } }) });"
                        "  }, true);"
                        " });";
    probe.scheme_handlers["probe"] = [](shoji::WebviewRef webview, shoji::SchemeRequest const& request) {
        if (request.url == "probe://localhost/fail")
            runtime::fail("the probe's scheme handler fails"); // @scheme-failure
        std::string body(request.body.begin(), request.body.end());
        print_line(body);
        std::string answer = webview ? std::string(webview->label()) : "no web view";
        return shoji::SchemeResponse { 200, { { "Content-Type", "text/plain" }, { "Access-Control-Allow-Origin", "*" } },
            shoji::Bytes(answer.begin(), answer.end()) };
    };
    probe.setup = [](shoji::AppHandle&, nlohmann::json const& settings) -> runtime::Result<void> {
        print_line("{\"setup\": \"probe\", \"settings\": " + settings.dump() + "}");
        if (g_quit_at == "setup")
            std::raise(SIGTERM);
        return {};
    };
    probe.event_hook = [print = printing_event_hook("probe")](shoji::AppHandle& app, shoji::AppEvent const& event) {
        print(app, event);
        if (g_failing_event == event_name(event))
            runtime::fail(std::string("the probe plugin fails at ") + event_name(event)); // @event-failure
    };
    return probe;
}

shoji::PluginDescription second_plugin()
{
    auto second = shoji::describe_plugin("probe2");
    second.page_script = "window.__probe_order = (window.__probe_order || []).concat('probe2');";
    second.setup = [](shoji::AppHandle&, nlohmann::json const& settings) -> runtime::Result<void> {
        print_line("{\"setup\": \"probe2\", \"settings\": " + settings.dump() + "}");
        return {};
    };
    second.event_hook = printing_event_hook("probe2");
    return second;
}

bool probe_command(shoji::CommandRequest request)
{
    auto const& command = request.message.command;
    if (command == "echo") {
        auto const* arguments = std::get_if<nlohmann::json>(&request.message.arguments);
        shoji::answer_json(std::move(request.channel), arguments ? *arguments : nlohmann::json());
        return true;
    }
    if (command == "fail")
        runtime::fail("the probe's command fails"); // @command-failure
    if (command == "fail_on_main_thread") {
        shoji::answer_json(std::move(request.channel), nlohmann::json("failing on the main thread"));
        std::thread([] {
            shoji::gtk::run_on_main_thread([] { runtime::fail("the probe's main-thread task fails"); }); // @task-failure
        }).detach();
        return true;
    }
    return false;
}

shoji::AppContext fixture_context()
{
    shoji::AppContext context;
    context.settings.identifier = "com.mirkal.shell-probe";
    context.settings.build.frontend_dir = "../src";
    context.settings.plugin_settings["probe"] = nlohmann::json { { "greeting", "hello" } };
    for (int number = 1; number <= g_window_count; ++number) {
        shoji::WindowSettings window;
        window.label = number == 1 ? "main" : "window" + std::to_string(number);
        window.title = number == 1 ? "shell probe" : "shell probe " + std::to_string(number);
        window.url.text = g_start_page;
        window.width = 1700;
        window.height = 810;
        context.settings.windows.push_back(window);
    }

    auto assets = std::make_unique<FolderAssets>();
    assets->add(g_arguments.at(0), "");
    for (std::size_t i = 1; i < g_arguments.size(); ++i) {
        auto const& argument = g_arguments[i];
        auto equals = argument.find('=');
        std::filesystem::path path = argument.substr(equals + 1);
        auto name = argument.substr(0, equals);
        assets->add(path, std::filesystem::is_directory(path) ? name + "/" : name);
    }
    context.assets = std::move(assets);
    context.global_page_scripts = shoji::GlobalPageScripts { fixture_global_scripts };
    return context;
}

void probe_main()
{
    auto builder = shoji::new_app_builder();
    shoji::register_plugin(builder.plugins, shoji::build_plugin(probe_plugin()).release_value());
    shoji::register_plugin(builder.plugins, shoji::build_plugin(second_plugin()).release_value());
    builder = shoji::set_command_handler(std::move(builder), probe_command);
    if (g_quit_at == "start")
        std::raise(SIGTERM);
    auto result = shoji::build_and_run_app(std::move(builder), fixture_context());
    // The shell ends the process itself; nothing here runs after a normal run.
    print_line(std::string("{\"returned\": ") + (result.is_error() ? "\"" + result.error().display() + "\"" : "true") + "}");
}

}

int main(int argc, char** argv)
{
    g_arguments.assign(argv + 1, argv + argc);
    while (g_arguments.size() >= 2 && g_arguments[0].starts_with("--")) {
        auto const& option = g_arguments[0];
        auto const& value = g_arguments[1];
        if (option == "--start")
            g_start_page = value;
        else if (option == "--windows")
            g_window_count = std::stoi(value);
        else if (option == "--fail-at")
            g_failing_event = value;
        else if (option == "--quit-at")
            g_quit_at = value;
        else
            break;
        g_arguments.erase(g_arguments.begin(), g_arguments.begin() + 2);
    }
    if (g_arguments.empty() || g_arguments[0].starts_with("--")) {
        std::fputs("usage: shell-probe [--start PAGE] [--windows N] [--fail-at EVENT] [--quit-at WHEN] FOLDER"
                   " [PREFIX=FOLDER|KEY=FILE ...]\n",
            stderr);
        return 2;
    }
    return runtime::start_runtime(probe_main, runtime::EarlyQuit::WaitsForTheLoop);
}
