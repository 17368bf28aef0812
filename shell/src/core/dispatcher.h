#pragma once

#include <shoji/command.h>
#include <shoji/permissions.h>
#include <shoji/plugin.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace shoji {

// The shell's internal command that fetches a call's body over the fallback
// channel; it passes the permission gate without a grant.
inline constexpr std::string_view channel_fetch_command = "plugin:shoji-channel|fetchbody";

// One page call as the transport received it.
struct PageCall {
    std::string command; // the whole name as the page sent it
    CommandPayload payload;
    Headers headers;
    std::uint32_t success_callback { 0 };
    std::uint32_t error_callback { 0 };
    std::string caller;        // the calling page: its origin as the engine attests it, or its address
    std::string presented_key; // the invoke key the call carries
    WebviewRef webview;
    DeliveryFunction deliver;
};

// What the dispatcher needs of the running application.
struct DispatchContext {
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

// The one line on the standard error stream for a call dropped unanswered: names the
// command (escaped, shortened) and the reason, never a key.
void report_dropped_call(std::string_view command, std::string_view reason);

// That line for a call that does not carry this run's invoke key.
void report_wrong_invoke_key(std::string_view command);

// Checks the key and the gate, then hands the call to its plugin or to the
// application's handler; every call that passes the key is answered exactly once.
void handle_command_request(DispatchContext const& context, PageCall call);

}
