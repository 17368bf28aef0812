#include "navigation_rule.h"

#include "callback_data.h"
#include "gref_ptr.h"
#include "loop_guard.h"
#include "media_start_hold.h"
#include "top_navigations.h"

#include "core/refusal_line.h"
#include "core/scheme_names.h"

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

struct ViewRule {
    AppPages pages;
    std::string last_app_page; // where a document that committed without a response goes back to
    PluginNavigationFilter plugins_allow;
    std::shared_ptr<MediaStartHold> media_starts;
    std::shared_ptr<TopNavigations> top_navigations;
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

// Whether any frame could show `address`: a web address, or one of about:, data: and
// blob:. No frame shows mailto:, view-source: or an unknown scheme, nor the command
// scheme, which only answers calls.
bool frames_can_show(std::string_view address)
{
    if (address.substr(0, address.find(':')) == command_scheme)
        return false;
    return origin_of(address) || address.starts_with("about:") || address.starts_with("data:") || address.starts_with("blob:");
}

Verdict decide_action(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, ViewRule const& rule)
{
    char const* uri = action_uri(decision);
    std::string_view address = uri ? uri : "";
    if (!rule.plugins_allow(address))
        return Verdict::Refused;
    // "create" refuses every new window, with its line.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
        return Verdict::Allowed;
    // The top-level document's own navigation elsewhere is refused before its request
    // is made, and before the page hears that it is leaving; one to about: asks for
    // nothing, and is undone once it commits. One the top-level document does not
    // announce (a frame's, or one a frame of another origin began for it) goes on, and
    // is refused at its response if it is the top-level document's after all: frames
    // load what they load.
    bool top_level = rule.top_navigations->take(address) && !address.starts_with("about:");
    if (!rule.pages.contains(address) && (top_level || !frames_can_show(address))) {
        report_refusal(refused_navigation, uri);
        return Verdict::Refused;
    }
    // The page stays while its media start: it may have played a sound just before.
    rule.media_starts->hold(decision);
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

gboolean on_rule_decide_policy_cb(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION
        && type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    // A rule that fails lets nothing through; its failure leaves the loop.
    auto verdict = Verdict::Refused;
    guard_loop_callback("on_rule_decide_policy", [&] {
        auto const& rule = rule_of(data);
        verdict = type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE ? decide_response(decision, rule)
                                                               : decide_action(decision, type, rule);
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

void keep_to_app_pages(WebKitWebView* view, AppPages pages, std::string start_url, PluginNavigationFilter plugins_allow,
    std::string top_frame_key)
{
    // The hold's handlers come first: the rule's "load-failed" handler may stop the signal.
    auto rule = std::make_shared<ViewRule>(std::move(pages), std::move(start_url), std::move(plugins_allow),
        MediaStartHold::watch(view, std::move(top_frame_key)), TopNavigations::watch(view));
    auto connect = [&](char const* signal, auto callback) {
        connect_signal(view, signal, G_CALLBACK(callback), std::make_unique<RuleSignals>(rule));
    };
    connect("decide-policy", on_rule_decide_policy_cb);
    connect("load-failed", on_rule_load_failed_cb);
    connect("load-changed", on_rule_load_changed_cb);
    g_signal_connect(view, "create", G_CALLBACK(on_rule_create_cb), nullptr);
}

void refuse_downloads(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started_cb), nullptr);
}

}
