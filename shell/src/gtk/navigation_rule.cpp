#include "navigation_rule.h"

#include "callback_data.h"
#include "main_loop_guard.h"

#include <runtime/process.h>

#include <memory>
#include <string_view>

namespace shoji::gtk {

namespace {

// Every refusal's line goes through here.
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
};

// What each signal of a view is given; one copy per connection, freed with it.
struct RuleSignals {
    std::shared_ptr<ViewRule> rule;
};

ViewRule& rule_of(gpointer data)
{
    return *CallbackData<RuleSignals>::of(data).rule;
}

gboolean on_rule_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data)
{
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
        return FALSE;
    // A rule that fails lets nothing through; its failure leaves the loop.
    bool allowed = false;
    run_in_main_loop("on_rule_decide_policy", [&] {
        // Only the top-level document's own response: frames load what they load.
        auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
        // The response's address is the one after every redirect.
        char const* uri = webkit_uri_response_get_uri(webkit_response_policy_decision_get_response(response_decision));
        allowed = !webkit_response_policy_decision_is_main_frame_main_resource(response_decision)
            || (uri && rule_of(data).pages.contains(uri));
        if (!allowed)
            report_refusal(refused_navigation, uri);
    });
    if (allowed)
        return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

gboolean on_rule_load_failed(WebKitWebView*, WebKitLoadEvent, char* failing_uri, GError* error, gpointer data)
{
    // No error page at an address that is not an app page: the document there stays.
    bool error_page = false;
    run_in_main_loop("on_rule_load_failed", [&] {
        // WebKit's error page for an app page may stay: it comes at the page's address.
        error_page = failing_uri && rule_of(data).pages.contains(failing_uri);
        // A refused response has had its line.
        if (!error_page && !g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            report_refusal(refused_navigation, failing_uri);
    });
    return error_page ? FALSE : TRUE;
}

void on_rule_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data)
{
    if (event != WEBKIT_LOAD_COMMITTED)
        return;
    run_in_main_loop("on_rule_load_changed", [&] {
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
GtkWidget* on_rule_create(WebKitWebView*, WebKitNavigationAction* action, gpointer)
{
    run_in_main_loop("on_rule_create", [&] {
        report_refusal(refused_window, webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    });
    return nullptr;
}

// Cancelled before the download picks its file, whatever its line's fate.
void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer)
{
    webkit_download_cancel(download);
    run_in_main_loop("on_download_started", [&] {
        report_refusal(refused_download, webkit_uri_request_get_uri(webkit_download_get_request(download)));
    });
}

}

void keep_to_app_pages(WebKitWebView* view, AppPages pages, std::string start_url)
{
    auto rule = std::make_shared<ViewRule>(std::move(pages), std::move(start_url));
    auto connect = [&](char const* signal, auto callback) {
        connect_signal(view, signal, G_CALLBACK(callback), std::make_unique<RuleSignals>(rule));
    };
    connect("decide-policy", on_rule_decide_policy);
    connect("load-failed", on_rule_load_failed);
    connect("load-changed", on_rule_load_changed);
    g_signal_connect(view, "create", G_CALLBACK(on_rule_create), nullptr);
}

void refuse_downloads(WebKitWebContext* context)
{
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
}

}
