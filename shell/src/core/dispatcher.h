#pragma once

#include <shoji/command.h>
#include <shoji/permissions.h>
#include <shoji/plugin.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace shoji {

// The shell's internal command that fetches a call's body over the fallback
// channel; it passes the permission gate without a grant.
inline constexpr std::string_view channel_fetch_command = "plugin:shoji-channel|fetchbody";

// One page call as the transport received it, once its invoke key has passed.
struct PageCall {
    std::string command; // the whole name as the page sent it
    CommandPayload payload;
    Headers headers;
    std::uint32_t success_callback { 0 };
    std::uint32_t error_callback { 0 };
    std::string caller; // the calling page: its origin as the engine attests it, or its address
    WebviewRef webview;
    DeliveryFunction deliver;
};

// What the dispatcher needs of the running application, borrowed from it: the
// application holds one for as long as it lives. Not copyable: whatever keeps it for
// later (a signal connection's data) holds a reference to the application's one,
// which shows that it must not outlive the application.
struct DispatchContext {
    DispatchContext(std::string_view run_key, PermissionGate const& permission_gate, std::mutex& permission_gate_lock,
        PluginList const& plugin_list, CommandHandler const& command_handler, std::shared_ptr<StateStore> state_store)
        : invoke_key(run_key)
        , gate(permission_gate)
        , gate_lock(permission_gate_lock)
        , plugins(plugin_list)
        , handler(command_handler)
        , state(std::move(state_store))
    {
    }
    DispatchContext(DispatchContext const&) = delete;
    DispatchContext& operator=(DispatchContext const&) = delete;

    std::string_view invoke_key;
    PermissionGate const& gate;
    std::mutex& gate_lock;
    PluginList const& plugins;
    CommandHandler const& handler;
    std::shared_ptr<StateStore> state;
};

// Whether the presented key is this run's key: same length and same bytes, compared
// in time that does not depend on where they differ.
bool invoke_key_matches(std::string_view expected, std::string_view presented);

// Proof that a call carries this run's invoke key, made only by check_invoke_key: a
// transport compares a call's key once, and the dispatcher takes no call without it.
class InvokeKeyPassed {
    friend std::optional<InvokeKeyPassed> check_invoke_key(DispatchContext const&, std::string_view, std::string_view);
    InvokeKeyPassed() = default;
};

// Compares the key that a call of `command` presents with this run's key. A call with
// another key is dropped unanswered: it gets its line on the standard error stream
// and nothing to hand on.
std::optional<InvokeKeyPassed> check_invoke_key(DispatchContext const& context, std::string_view presented,
    std::string_view command);

// The one line on the standard error stream for a call dropped unanswered: names the
// command (escaped, shortened) and the reason, never a key.
void report_dropped_call(std::string_view command, std::string_view reason);

// Checks the gate, then hands the call to its plugin or to the application's
// handler; every call is answered exactly once.
void handle_command_request(DispatchContext const& context, InvokeKeyPassed, PageCall call);

}
