#include "navigation_hold.h"

#include "callback_data.h"
#include "gref_ptr.h"
#include "loop_guard.h"

#include <runtime/error_stream.h>

#include <memory>
#include <string>
#include <utility>

namespace shoji::gtk {

namespace {

// Long enough for a sound to start on a busy machine; a page that never answers
// (its script hung) delays its navigation by no more than this.
constexpr guint longest_hold_ms = 1000;

constexpr char sounds_started_call[] = "var internal = window.__shoji_internal;"
                                       " return internal && internal.soundsStarted ? internal.soundsStarted() : null;";

// The held decision, shared by the page's answer and the time limit: whichever
// comes first lets the navigation go on.
struct HeldNavigation {
    GRefPtr<WebKitPolicyDecision> decision;
    guint time_limit { 0 };

    void use()
    {
        if (time_limit)
            g_source_remove(std::exchange(time_limit, 0));
        if (decision) {
            webkit_policy_decision_use(decision.get());
            decision.reset();
        }
    }
};

using HeldNavigationRef = std::shared_ptr<HeldNavigation>;

void on_sounds_started_cb(GObject* view, GAsyncResult* result, gpointer data)
{
    auto held = CallbackData<HeldNavigationRef>::take(data);
    guard_loop_callback("on_sounds_started", [&] {
        // A page that cannot answer (no script, no page-side definitions, gone) has
        // no sound to wait for: its navigation goes on either way.
        g_autoptr(GError) error = nullptr;
        // The answer itself is not read, only released.
        GRefPtr<JSCValue>::adopt(webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error));
        (*held)->use();
    });
}

gboolean on_hold_time_limit_cb(gpointer data)
{
    auto& held = *CallbackData<HeldNavigationRef>::of(data);
    held.time_limit = 0; // this source ends as it returns
    guard_loop_callback("on_hold_time_limit", [&] {
        if (held.decision)
            runtime::write_diagnostic_line("the page's sounds had not started after " + std::to_string(longest_hold_ms)
                + " ms; its navigation goes on\n");
        held.use();
    });
    return G_SOURCE_REMOVE;
}

}

void use_once_sounds_started(WebKitWebView* view, WebKitPolicyDecision* decision)
{
    auto held = std::make_shared<HeldNavigation>();
    held->decision = GRefPtr<WebKitPolicyDecision>::retain(decision);
    held->time_limit = g_timeout_add_full(G_PRIORITY_DEFAULT, longest_hold_ms, on_hold_time_limit_cb,
        CallbackData<HeldNavigationRef>::give(std::make_unique<HeldNavigationRef>(held)), CallbackData<HeldNavigationRef>::destroy);
    webkit_web_view_call_async_javascript_function(view, sounds_started_call, -1, nullptr, nullptr, nullptr, nullptr,
        on_sounds_started_cb, CallbackData<HeldNavigationRef>::give(std::make_unique<HeldNavigationRef>(held)));
}

}
