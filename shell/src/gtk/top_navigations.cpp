/*
 * Tracks which navigations the top-level document started itself, so the window can tell them
 * apart from its frames' navigations. watch turns on the engine's Navigation API and injects an
 * announcing script into the top frame, in a script world of its own. It also connects two
 * handlers that share one TopNavigations through shared_ptr copies. Script messages add or
 * withdraw addresses in a bounded queue, and each committed load empties the queue. take removes
 * one matching entry when the window asks about a navigation.
 */
#include "top_navigations.h"

#include "callback_data.h"
#include "js_property.h"
#include "loop_guard.h"

#include <runtime/error_stream.h>

#include <algorithm>
#include <utility>

namespace shoji::gtk {

namespace {

// The message handler and the script are both registered in this world, so the page's own scripts
// can neither post on the channel nor replace the listener.
constexpr char world[] = "shoji-window-rule";
constexpr char channel[] = "shojiTopNavigations";
constexpr char navigation_api_feature[] = "NavigationAPI";
// A document that announces navigations the engine never asks about (it stops them
// itself, or they stay in the document) leaves no more than this many behind.
constexpr std::size_t most_announced = 16;

// A navigation that stays in the document asks nothing of the window, and a link's
// download is no navigation of the document: neither is announced. One the page stops
// (the page's own listener cancels it) is taken back once the event is over.
constexpr char announcing_script[] = "(function () {"
                                     " var channel = window.webkit.messageHandlers[CHANNEL];"
                                     " if (!window.navigation || !channel) return;"
                                     " var post = channel.postMessage;"
                                     " navigation.addEventListener('navigate', function (event) {"
                                     "  if (event.destination.sameDocument || event.downloadRequest !== null) return;"
                                     "  var url = event.destination.url;"
                                     "  post.call(channel, { announce: url });"
                                     "  setTimeout(function () {"
                                     "   if (event.defaultPrevented) post.call(channel, { withdraw: url });"
                                     "  }, 0);"
                                     " }, true);"
                                     "})();";

using NavigationsData = std::shared_ptr<TopNavigations>;

TopNavigations& navigations_of(gpointer data)
{
    return *CallbackData<NavigationsData>::of(data);
}

void enable_navigation_api(WebKitWebView* view)
{
    auto* features = webkit_settings_get_all_features();
    // The feature is found by its identifier in the engine's full feature list, and the list is
    // released on both ways out.
    for (gsize index = 0; index < webkit_feature_list_get_length(features); ++index) {
        auto* feature = webkit_feature_list_get(features, index);
        if (std::string_view(webkit_feature_get_identifier(feature)) == navigation_api_feature) {
            webkit_settings_set_feature_enabled(webkit_web_view_get_settings(view), feature, TRUE);
            webkit_feature_list_unref(features);
            return;
        }
    }
    webkit_feature_list_unref(features);
    // Without the feature the script returns early and never posts, so take answers false for
    // every address on this view.
    runtime::write_diagnostic_line("the web engine has no Navigation API: the window cannot tell its page's "
                                   "navigations from its frames'\n");
}

}

std::shared_ptr<TopNavigations> TopNavigations::watch(WebKitWebView* view)
{
    // Each signal connection holds its own shared_ptr copy, so the object lives while the caller
    // or any connection still holds it.
    auto navigations = std::make_shared<TopNavigations>();
    enable_navigation_api(view);
    auto* content = webkit_web_view_get_user_content_manager(view);
    std::string signal = std::string("script-message-received::") + channel;
    connect_signal(content, signal.c_str(), G_CALLBACK(on_message_cb), std::make_unique<NavigationsData>(navigations));
    webkit_user_content_manager_register_script_message_handler_in_world(content, channel, world);
    std::string source = announcing_script;
    // The script text holds CHANNEL once; those 7 characters become the quoted channel name, which
    // makes a JavaScript string literal.
    source.replace(source.find("CHANNEL"), 7, "\"" + std::string(channel) + "\"");
    // Injected in the top frame only and at document start, so the listener is in place before the
    // document's own scripts can navigate.
    auto script = webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
    connect_signal(view, "load-changed", G_CALLBACK(on_load_changed_cb), std::make_unique<NavigationsData>(navigations));
    return navigations;
}

bool TopNavigations::take(std::string_view address)
{
    // Linear search over at most 16 entries. When an address appears more than once, the oldest
    // entry is taken first, one per call.
    auto found = std::ranges::find(m_announced, address);
    if (found == m_announced.end())
        return false;
    m_announced.erase(found);
    return true;
}

void TopNavigations::on_message(JSCValue* message)
{
    if (auto withdrawn = string_property(message, "withdraw")) {
        take(*withdrawn);
    } else if (auto announced = string_property(message, "announce")) {
        // For example, when 16 entries are held, a 17th announcement drops the front entry before
        // it is appended, so the size stays at 16.
        if (m_announced.size() == most_announced)
            m_announced.pop_front();
        m_announced.push_back(std::move(*announced));
    }
}

void TopNavigations::on_message_cb(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data)
{
    guard_loop_callback("on_top_navigation_message",
        [&] { navigations_of(data).on_message(webkit_javascript_result_get_js_value(result)); });
}

// Started, redirected and finished events leave the queue alone. Only a commit, when the new
// document replaces the old one, clears it.
void TopNavigations::on_load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer data)
{
    // What the document before announced is over with it.
    if (event == WEBKIT_LOAD_COMMITTED)
        guard_loop_callback("on_top_navigations_load_changed", [&] { navigations_of(data).m_announced.clear(); });
}

}
