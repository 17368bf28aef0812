#include "navigation_rule.h"

#include "callback_data.h"
#include "gref_ptr.h"
#include "loop_guard.h"
#include "navigation_hold.h"
#include "refusal_line.h"

#include <runtime/error_stream.h>

#include <memory>
#include <utility>

namespace shoji::gtk {

namespace {

void report_refusal(std::string_view what, char const* address)
{
    runtime::write_diagnostic_line(refusal_line(what, address ? address : ""));
}

constexpr std::string_view refused_navigation = "a navigation of the window's page to";
constexpr std::string_view refused_download = "a download of";
constexpr std::string_view refused_window = "a new window for";

// Whether the window's page may hold a frame, asked in a script world of the rule's
// own, which the page's scripts can neither reach nor change. window.length counts
// the frames of the document's tree but none inside a shadow tree: the open shadow
// trees are searched too. A frame in a closed one cannot be seen.
constexpr char rule_script_world[] = "shoji-window-rule";
constexpr char holds_frames_script[] = "(function () {"
                                       " if (window.length) return true;"
                                       " var roots = [document];"
                                       " for (var i = 0; i < roots.length; i++)"
                                       "  for (var element of roots[i].querySelectorAll('*')) {"
                                       "   var root = element.shadowRoot;"
                                       "   if (!root) continue;"
                                       "   if (root.querySelector('iframe, frame, object, embed')) return true;"
                                       "   roots.push(root);"
                                       "  }"
                                       " return false;"
                                       "})()";

struct ViewRule {
    AppPages pages;
    std::string last_app_page; // where a document that committed without a response goes back to
    PluginNavigationFilter plugins_allow;
    std::shared_ptr<SoundStarts> sound_starts;
};

// What each signal of a view is given; one copy per connection, freed with it.
struct RuleSignals {
    std::shared_ptr<ViewRule> rule;
};

ViewRule& rule_of(gpointer data)
{
    return *CallbackData<RuleSignals>::of(data).rule;
}

// How the decide-policy handler leaves a decision: to the engine, ignored, or with
// whoever uses or ignores it later.
enum class Verdict {
    Allowed,
    Refused,
    Decided,
};

char const* action_uri(WebKitPolicyDecision* decision)
{
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    return webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
}

// The page stays while its sounds start: it may have played one just before leaving.
void go_on(SoundStarts& sound_starts, WebKitPolicyDecision* decision)
{
    use_once_sounds_started(sound_starts, decision);
}

// A navigation held while the rule asks the page whether it holds a frame.
struct FramesQuestion {
    GRefPtr<WebKitPolicyDecision> decision;
    std::shared_ptr<SoundStarts> sound_starts;
};

void on_frames_answer_cb(GObject* view, GAsyncResult* result, gpointer data)
{
    auto question = CallbackData<FramesQuestion>::take(data);
    auto* decision = question->decision.get();
    guard_loop_callback(
        "on_frames_answer",
        [&] {
            g_autoptr(GError) error = nullptr;
            auto holds_frames = GRefPtr<JSCValue>::adopt(
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error));
            // A page that cannot answer (scripts off, its process gone) may hold frames.
            if (!holds_frames || jsc_value_to_boolean(holds_frames.get())) {
                go_on(*question->sound_starts, decision);
                return;
            }
            report_refusal(refused_navigation, action_uri(decision));
            webkit_policy_decision_ignore(decision);
        },
        [&] { webkit_policy_decision_ignore(decision); });
}

Verdict decide_action(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, ViewRule const& rule)
{
    char const* uri = action_uri(decision);
    std::string_view address = uri ? uri : "";
    if (!rule.plugins_allow(address))
        return Verdict::Refused;
    // "create" refuses every new window, with its line.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return Verdict::Allowed;
    // An address without a host (about:, data:, blob:) asks no server for anything:
    // what it brings is checked as it comes.
    if (rule.pages.contains(address) || !origin_of(address)) {
        go_on(*rule.sound_starts, decision);
        return Verdict::Decided;
    }
    // The action does not say which frame it would load: on a page without frames it
    // can only be the top-level document's, and is refused before its request is made.
    webkit_web_view_evaluate_javascript(view, holds_frames_script, -1, rule_script_world, nullptr, nullptr,
        on_frames_answer_cb,
        CallbackData<FramesQuestion>::give(
            std::make_unique<FramesQuestion>(GRefPtr<WebKitPolicyDecision>::retain(decision), rule.sound_starts)));
    return Verdict::Decided;
}

Verdict decide_response(WebKitPolicyDecision* decision, ViewRule const& rule)
{
    // Only the top-level document's own response: frames load what they load.
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    // The response's address is the one after every redirect.
    char const* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response_decision));
    if (!webkit_response_policy_decision_is_main_frame_main_resource(response_decision) || (uri && rule.pages.contains(uri)))
        return Verdict::Allowed;
    report_refusal(refused_navigation, uri);
    return Verdict::Refused;
}

gboolean on_rule_decide_policy_cb(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
        && type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    // A rule that fails lets nothing through; its failure leaves the loop.
    auto verdict = Verdict::Refused;
    guard_loop_callback("on_rule_decide_policy", [&] {
        auto const& rule = rule_of(data);
        verdict = type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE ? decide_response(decision, rule)
                                                               : decide_action(view, decision, type, rule);
    });
    if (verdict == Verdict::Refused)
        webkit_policy_decision_ignore(decision);
    return verdict == Verdict::Allowed ? FALSE : TRUE;
}

gboolean on_rule_load_failed_cb(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError* error, gpointer data)
{
    // No error page at an address that is not an app page: the document there stays.
    bool error_page = false;
    guard_loop_callback("on_rule_load_failed", [&] {
        // WebKit's error page for an app page may stay: it comes at the page's address.
        error_page = failing_uri && rule_of(data).pages.contains(failing_uri);
        // A refused response has had its line.
        if (!error_page && !g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            report_refusal(refused_navigation, failing_uri);
    });
    return error_page ? FALSE : TRUE;
}

void on_rule_load_changed_cb(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    guard_loop_callback("on_rule_load_changed", [&] {
        auto& rule = rule_of(data);
        forget_sound_starts(*rule.sound_starts);
        char const* uri = webkit_web_view_get_uri(view);
        if (uri && rule.pages.contains(uri)) {
            rule.last_app_page = uri;
            return;
        }
        // What commits without a response to refuse (about:blank) is undone.
        report_refusal(refused_navigation, uri);
        webkit_web_view_load_uri(view, rule.last_app_page.c_str());
    });
}

void on_rule_web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data)
{
    guard_loop_callback("on_rule_web_process_terminated", [&] { forget_sound_starts(*rule_of(data).sound_starts); });
}

// Every new window comes here: a link's or form's for another window after its
// new-window decision, window.open's without one. None is ever made.
GtkWidget* on_rule_create_cb(WebKitWebView*, WebKitNavigationAction* action, gpointer)
{
    guard_loop_callback("on_rule_create", [&] {
        report_refusal(refused_window, webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    });
    return nullptr;
}

// Cancelled before its line is written and outside the guard: whatever becomes of the
// line (an unwritable stream, a failure), the download never picks its file.
void on_download_started_cb(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    webkit_download_cancel(download);
    guard_loop_callback("on_download_started", [&] {
        report_refusal(refused_download, webkit_uri_request_get_uri(webkit_download_get_request(download)));
    });
}

}

void keep_to_app_pages(WebKitWebView* view, AppPages pages, std::string start_url, PluginNavigationFilter plugins_allow)
{
    auto rule = std::make_shared<ViewRule>(std::move(pages), std::move(start_url), std::move(plugins_allow),
        watch_sound_starts(view));
    auto connect = [&](char const* signal, auto callback) {
        connect_signal(view, signal, G_CALLBACK(callback), std::make_unique<RuleSignals>(rule));
    };
    connect("decide-policy", on_rule_decide_policy_cb);
    connect("load-failed", on_rule_load_failed_cb);
    connect("load-changed", on_rule_load_changed_cb);
    connect("web-process-terminated", on_rule_web_process_terminated_cb);
    g_signal_connect(view, "create", G_CALLBACK(on_rule_create_cb), nullptr);
}

void refuse_downloads(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started_cb), nullptr);
}

}
