#pragma once

// The dispatcher with a permission gate, one plugin and an application handler of
// its own, for the tests of the dispatcher and of the transports that feed it.

#include "command_fixture.h"

#include "core/dispatcher.h"

#include <shoji/plugin.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace dispatcher_fixture {

using namespace command_fixture;
using Json = nlohmann::json;

inline constexpr std::string_view run_key = "0123456789abcdefghij";

inline shoji::CommandGrant main_window_local_grant()
{
    return { { shoji::WildcardPattern::compile("main").release_value() }, {}, std::nullopt, shoji::LocalOrigin {} };
}

inline shoji::PermissionGate gate_allowing(std::vector<std::string> const& commands, bool app_manifest = false)
{
    shoji::CommandPermissions table;
    for (auto const& command : commands)
        table.allowed[command] = { main_window_local_grant() };
    shoji::PermissionCatalogue catalogue;
    if (app_manifest)
        catalogue[std::string(shoji::app_manifest_key)] = {};
    return shoji::build_permission_gate(std::move(catalogue), std::move(table));
}

// What the handlers saw of the requests that reached them.
struct Seen {
    std::vector<std::string> commands;
    std::vector<bool> had_grants;
};

// The plugin "test" answers "granted" with its command name and declines the rest;
// the application's handler answers "answer" and declines the rest.
struct Dispatcher {
    explicit Dispatcher(shoji::PermissionGate permission_gate = gate_allowing(
                            { "plugin:test|granted", "plugin:test|declined", "plugin:test", "plugin:absent|cmd" }))
        : gate(std::move(permission_gate))
    {
        auto description = shoji::describe_plugin("test");
        description.command_handler = [this](shoji::CommandRequest request) {
            seen.commands.push_back("test:" + request.message.command);
            seen.had_grants.push_back(request.grants.has_value());
            if (request.message.command != "granted")
                return false;
            shoji::answer_command(std::move(request.channel), request.message.command);
            return true;
        };
        description.scheme_handlers["test-scheme"] = [](shoji::WebviewRef, shoji::SchemeRequest const&) { return shoji::SchemeResponse {}; };
        plugins.push_back(shoji::build_plugin(std::move(description)).release_value());
        handler = [this](shoji::CommandRequest request) {
            seen.commands.push_back("app:" + request.message.command);
            seen.had_grants.push_back(request.grants.has_value());
            if (request.message.command != "answer")
                return false;
            shoji::answer_command(std::move(request.channel), std::string("answered"));
            return true;
        };
    }

    // A call of the page in the window "main", unless told otherwise.
    static shoji::PageCall page_call(std::string command, shoji::DeliveryFunction deliver,
        shoji::CommandPayload payload = Json::object(), std::string caller = "shoji://localhost", std::string window = "main")
    {
        return {
            .command = std::move(command),
            .payload = std::move(payload),
            .headers = {},
            .success_callback = 1,
            .error_callback = 2,
            .caller = std::move(caller),
            .webview = std::make_shared<FakeWebview>(std::move(window)),
            .deliver = std::move(deliver),
        };
    }

    // Hands `call` on as a transport does, once the key it presents (this run's,
    // unless told otherwise) has passed.
    void dispatch_call(shoji::PageCall call, std::string_view key = run_key)
    {
        if (auto passed = shoji::check_invoke_key(context, key, call.command))
            shoji::handle_command_request(context, *passed, std::move(call));
    }

    // Dispatches one call and returns what the page received ("none" for no answer).
    std::string call(std::string command, shoji::CommandPayload payload = Json::object(), std::string key = std::string(run_key),
        std::string caller = "shoji://localhost", std::string window = "main")
    {
        Deliveries deliveries;
        dispatch_call(page_call(std::move(command), deliveries.function(), std::move(payload), std::move(caller), std::move(window)), key);
        if (deliveries.list.empty())
            return "none";
        std::string received;
        for (auto const& delivery : deliveries.list)
            received += (received.empty() ? "" : " then ") + page_view(delivery.answer);
        return received;
    }

    shoji::PermissionGate gate;
    std::mutex gate_lock;
    shoji::PluginList plugins;
    shoji::CommandHandler handler;
    std::shared_ptr<shoji::StateStore> state = std::make_shared<shoji::StateStore>();
    shoji::DispatchContext context { run_key, gate, gate_lock, plugins, handler, state };
    Seen seen;
};

}
