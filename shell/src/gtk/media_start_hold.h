#pragma once

// A media pipeline torn down while it is still starting (from nothing to paused:
// finding the type, building the decoder, opening the sink) can hang the web
// process's media backend for good, and a navigation of the window's page tears down
// all of the page's pipelines. So the top-level app document tells the window of
// each media start and of its end, and the window holds the view's navigations while
// one is under way.
//
// What the document posts on the media-start channel, each message with the key only
// the top-level app documents are given (`key`):
//   {what: "start", token: N, key}    answered true when the start may begin: always,
//                                     but while the document's own navigation is
//                                     going on (from its load's start to its commit
//                                     or its failure)
//   {what: "preload", token: N, key}  the same for a start the page only prepares,
//                                     which also waits while a navigation is held
//   {what: "settled", token: N, key}  that start is over, answered true
// A token names one start: an end settles only its own start. Any other message, a
// frame's among them, counts for nothing and is answered false. A new document's
// commit and the web process's end forget every start.

#include "gref_ptr.h"
#include "owned_source.h"

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace shoji::gtk {

class MediaStartHold {
public:
    // Watches the media-start channel of `view`'s content manager and `view`'s loads.
    // Made before anything else connects to the view's "load-failed", whose handlers
    // may stop the signal there.
    static std::shared_ptr<MediaStartHold> watch(WebKitWebView* view, std::string key);

    // Uses `decision` once no start is under way: at once, when the last start settles,
    // when a new document commits or the web process ends, or when the hold's time
    // limit runs out. Plays asked for meanwhile are let begin, and waited for: the
    // navigation may be a frame's, and a frame's navigation takes nothing from the
    // page (the page heard of its own before any answer given after it).
    void hold(WebKitPolicyDecision* decision);

    explicit MediaStartHold(std::string key);

private:
    static gboolean on_message_cb(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data);
    static void on_load_changed_cb(WebKitWebView*, WebKitLoadEvent event, gpointer data);
    static gboolean on_load_failed_cb(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer data);
    static void on_web_process_terminated_cb(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);

    bool answer(JSCValue* message);
    void forget();
    void use_held();
    void on_time_limit();

    std::string m_key;
    std::set<std::int64_t> m_under_way; // the tokens of the starts under way
    bool m_page_navigating { false }; // the top-level document's own load has started
    std::vector<GRefPtr<WebKitPolicyDecision>> m_held;
    OwnedSource m_time_limit;
};

}
