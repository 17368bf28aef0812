/*
 * Carries a key-checked page call to its handler. handle_command_request classifies the caller's
 * origin, builds the answer channel and the message, and looks up grants under the gate lock. It
 * then splits a "plugin:" name into plugin and command and rejects a call the gate has not
 * granted. Otherwise it hands the call to the plugin's command handler or the application's
 * handler, rejecting it as not found when no handler answers.
 */
#include "dispatcher.h"

#include "ascii_case.h"
#include "log_text.h"
#include "scheme_names.h"

#include <runtime/error_stream.h>

#include <algorithm>

namespace shoji {

namespace {

constexpr std::string_view plugin_prefix = "plugin:";
// Enough of a command name to recognise it in the report line.
constexpr std::size_t reported_name_bytes = 120;

// A local caller is a page on one of the web view's own schemes: the page scheme,
// the command scheme, or a scheme of a plugin. Anything else, an opaque origin
// ("null") or none included, is remote.
CallerOrigin classify_caller(std::string_view caller, PluginList const& plugins)
{
    auto colon = caller.find(':');
    // The scheme is the text before the first colon, lower-cased; a caller with no colon, such as
    // "null" or "", gets an empty scheme and so is remote.
    auto scheme = to_ascii_lowercase(caller.substr(0, colon == std::string_view::npos ? 0 : colon));

    bool local = !scheme.empty()
        && (scheme == page_scheme || scheme == command_scheme
            || std::ranges::any_of(plugins, [&](auto const& plugin) {
                   return plugin->description().scheme_handlers.contains(scheme);
               }));
    if (local)
        return CallerOrigin { CallerOrigin::Kind::Local, {} };
    return CallerOrigin { CallerOrigin::Kind::Remote, std::string(caller) };
}

Plugin* find_plugin(PluginList const& plugins, std::string_view name)
{
    // A plugin is matched by its exact name.
    auto found = std::ranges::find_if(plugins, [&](auto const& plugin) { return plugin->name() == name; });
    return found == plugins.end() ? nullptr : found->get();
}

std::string not_found_text(std::string_view command)
{
    return format_text({ "Command ", " not found" }, { command });
}

}

bool invoke_key_matches(std::string_view expected, std::string_view presented)
{
    if (expected.size() != presented.size())
        return false;
    unsigned difference = 0;
    // The loop never exits early, so its time depends only on the length; a length mismatch has
    // already returned above.
    for (std::size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(expected[i]) ^ static_cast<unsigned char>(presented[i]);
    return difference == 0;
}

void report_dropped_call(std::string_view command, std::string_view reason)
{
    runtime::write_diagnostic_line(
        format_text({ "shoji: dropped a call of ", ": ", "\n" }, { quoted_log_text(command, reported_name_bytes), reason }));
}

std::optional<InvokeKeyPassed> check_invoke_key(DispatchContext const& context, std::string_view presented,
    std::string_view command)
{
    if (!invoke_key_matches(context.invoke_key, presented)) {
        report_dropped_call(command, "it does not carry this run's invoke key");
        return std::nullopt;
    }
    return InvokeKeyPassed {};
}

void handle_command_request(DispatchContext const& context, InvokeKeyPassed, PageCall call)
{
    auto origin = classify_caller(call.caller, context.plugins);

    auto responder = std::make_shared<Responder>();
    responder->deliver = std::move(call.deliver);
    AnswerChannel channel { call.webview, call.command, responder, call.success_callback, call.error_callback };

    CommandMessage message { call.webview, std::move(call.headers), call.command, std::move(call.payload), context.state };

    std::optional<std::vector<CommandGrant>> grants;
    bool app_manifest = false;
    {
        std::string_view window_label = call.webview ? call.webview->window_label() : std::string_view();
        std::string_view webview_label = call.webview ? call.webview->label() : std::string_view();
        // The labels are read before the lock is taken, and the lock then covers both reads of the
        // shared gate.
        std::lock_guard guard(context.gate_lock);
        grants = find_grants(context.gate, call.command, window_label, webview_label, origin);
        app_manifest = has_app_command_manifest(context.gate);
    }

    CommandRequest request { std::move(message), channel, std::move(grants) };

    std::optional<std::string_view> plugin_name;
    std::string_view whole_name = call.command;
    if (whole_name.size() >= plugin_prefix.size() && whole_name.starts_with(plugin_prefix)) {
        auto rest = whole_name.substr(plugin_prefix.size());
        auto bar = rest.find('|');
        // "plugin:fs|read" gives plugin "fs" and command "read"; a name without "|" keeps the
        // whole rest as the plugin name and leaves the command empty.
        plugin_name = rest.substr(0, bar);
        request.message.command = bar == std::string_view::npos ? std::string() : std::string(rest.substr(bar + 1));
    }

    // The gate applies to every plugin call and, once the app has a command manifest, to app
    // commands too; only the channel's body fetch passes without grants.
    if ((plugin_name || app_manifest) && whole_name != channel_fetch_command && !request.grants) {
        reject_command(std::move(channel), format_text({ "Command ", " not allowed by ACL" }, { whole_name }));
        return;
    }

    // The handler takes the request; the name is copied first for the not-found text.
    std::string command = request.message.command;
    bool answered = false;
    if (plugin_name) {
        if (auto* plugin = find_plugin(context.plugins, *plugin_name))
            answered = plugin->description().command_handler(std::move(request));
    } else {
        answered = context.handler(std::move(request));
    }
    // A false return, or no plugin of that name, leaves the call unanswered, so it is rejected
    // here as not found.
    if (!answered)
        reject_command(std::move(channel), not_found_text(command));
}

}
