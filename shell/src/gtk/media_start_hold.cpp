#include "media_start_hold.h"

#include "callback_data.h"
#include "js_property.h"
#include "loop_guard.h"
#include "source_function.h"

#include "core/dispatcher.h"
#include "core/scheme_names.h"

#include <runtime/error_stream.h>

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

namespace shoji::gtk {

namespace {

// Long enough for a start on a busy machine: one whose bytes were still being fetched
// took up to 0.8 s with every core busy. Let go sooner, the navigation would tear
// down a pipeline that may be starting. A page that never reports its start over
// delays its navigation by no more than this.
constexpr guint longest_hold_ms = 5000;

using HoldData = std::shared_ptr<MediaStartHold>;

MediaStartHold& hold_of(gpointer data)
{
    return *CallbackData<HoldData>::of(data);
}

// A start's token: a whole number.
std::optional<std::int64_t> token_property(JSCValue* object)
{
    auto value = GRefPtr<JSCValue>::adopt(jsc_value_object_get_property(object, "token"));
    if (!jsc_value_is_number(value.get()))
        return std::nullopt;
    double token = jsc_value_to_double(value.get());
    if (!std::isfinite(token) || std::trunc(token) != token || std::abs(token) > 9007199254740991.0)
        return std::nullopt;
    return std::int64_t(token);
}

}

MediaStartHold::MediaStartHold(std::string key)
    : m_key(std::move(key))
{
}

std::shared_ptr<MediaStartHold> MediaStartHold::watch(WebKitWebView* view, std::string key)
{
    auto hold = std::make_shared<MediaStartHold>(std::move(key));
    auto* content = webkit_web_view_get_user_content_manager(view);
    std::string signal = "script-message-with-reply-received::" + std::string(media_start_channel_name);
    connect_signal(content, signal.c_str(), G_CALLBACK(on_message_cb), std::make_unique<HoldData>(hold));
    webkit_user_content_manager_register_script_message_handler_with_reply(content,
        std::string(media_start_channel_name).c_str(), nullptr);
    connect_signal(view, "load-changed", G_CALLBACK(on_load_changed_cb), std::make_unique<HoldData>(hold));
    connect_signal(view, "load-failed", G_CALLBACK(on_load_failed_cb), std::make_unique<HoldData>(hold));
    connect_signal(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated_cb), std::make_unique<HoldData>(hold));
    return hold;
}

void MediaStartHold::hold(WebKitPolicyDecision* decision)
{
    if (m_under_way.empty()) {
        webkit_policy_decision_use(decision);
        return;
    }
    m_held.push_back(GRefPtr<WebKitPolicyDecision>::retain(decision));
    if (m_time_limit)
        return;
    // The source goes with this hold, so it may be handed the hold itself.
    m_time_limit = OwnedSource(g_timeout_add_full(G_PRIORITY_DEFAULT, longest_hold_ms, on_source_dispatch_cb,
        give_source_function({ "on_media_start_hold_time_limit", [this] { on_time_limit(); }, G_SOURCE_REMOVE }),
        destroy_source_function));
}

bool MediaStartHold::answer(JSCValue* message)
{
    auto key = string_property(message, "key");
    if (!key || !invoke_key_matches(m_key, *key))
        return false;
    auto what = string_property(message, "what");
    auto token = token_property(message);
    if (!what || !token)
        return false;
    if (*what == "start" || *what == "preload") {
        // The page is leaving: a pipeline started now would be torn down as it starts.
        // And a preload waits while a navigation is held, which would else wait for
        // every preload of the page in turn.
        if (m_page_navigating || (*what == "preload" && !m_held.empty()))
            return false;
        m_under_way.insert(*token);
        return true;
    }
    if (*what == "settled") {
        // The end of a start that is not under way (settled already, or forgotten with
        // the document before) counts for nothing.
        if (m_under_way.erase(*token) && m_under_way.empty())
            use_held();
        return true;
    }
    return false;
}

void MediaStartHold::forget()
{
    m_under_way.clear();
    m_page_navigating = false;
    use_held();
}

void MediaStartHold::use_held()
{
    m_time_limit.remove();
    for (auto& decision : std::exchange(m_held, {}))
        webkit_policy_decision_use(decision.get());
}

void MediaStartHold::on_time_limit()
{
    m_time_limit.ending();
    runtime::write_diagnostic_line("the page's media had not started after " + std::to_string(longest_hold_ms)
        + " ms; its navigation goes on\n");
    use_held();
}

gboolean MediaStartHold::on_message_cb(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data)
{
    guard_loop_callback("on_media_start_message", [&] {
        bool answer = hold_of(data).answer(message);
        auto value = GRefPtr<JSCValue>::adopt(jsc_value_new_boolean(jsc_value_get_context(message), answer));
        webkit_script_message_reply_return_value(reply, value.get());
    });
    return TRUE;
}

void MediaStartHold::on_load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    guard_loop_callback("on_media_start_hold_load_changed", [&] {
        auto& hold = hold_of(data);
        if (event == WEBKIT_LOAD_STARTED)
            hold.m_page_navigating = true;
        else if (event == WEBKIT_LOAD_COMMITTED)
            hold.forget(); // the document whose starts these were is gone
    });
}

gboolean MediaStartHold::on_load_failed_cb(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer data)
{
    // The page stays (or, failing after its commit, is a new one with nothing under way).
    guard_loop_callback("on_media_start_hold_load_failed", [&] { hold_of(data).m_page_navigating = false; });
    return FALSE;
}

void MediaStartHold::on_web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    guard_loop_callback("on_media_start_hold_web_process_terminated", [&] { hold_of(data).forget(); });
}

}
