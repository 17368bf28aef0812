#include "navigation_hold.h"

#include "callback_data.h"
#include "gref_ptr.h"
#include "loop_guard.h"

#include "core/scheme_names.h"

#include <runtime/error_stream.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace shoji::gtk {

namespace {

// Long enough for a sound to start on a busy machine: a start whose bytes are still
// being fetched took up to 0.8 s with every core busy. Let go sooner, the navigation
// would tear down a pipeline that may be starting. A page that never reports its
// start over delays its navigation by no more than this.
constexpr guint longest_hold_ms = 5000;

}

class SoundStarts : public std::enable_shared_from_this<SoundStarts> {
public:
    // Whether the page may start a pipeline now: not while a navigation is held.
    bool begin()
    {
        if (!m_held.empty())
            return false;
        ++m_under_way;
        return true;
    }

    void settle()
    {
        // A "settled" with no start under way counts for nothing.
        if (m_under_way && !--m_under_way)
            use_held();
    }

    void hold(WebKitPolicyDecision* decision)
    {
        if (!m_under_way) {
            webkit_policy_decision_use(decision);
            return;
        }
        m_held.push_back(GRefPtr<WebKitPolicyDecision>::retain(decision));
        if (!m_time_limit)
            m_time_limit = g_timeout_add_full(G_PRIORITY_DEFAULT, longest_hold_ms, on_hold_time_limit_cb,
                CallbackData<std::weak_ptr<SoundStarts>>::give(std::make_unique<std::weak_ptr<SoundStarts>>(weak_from_this())),
                CallbackData<std::weak_ptr<SoundStarts>>::destroy);
    }

    void forget()
    {
        m_under_way = 0;
        use_held();
    }

    ~SoundStarts()
    {
        if (m_time_limit)
            g_source_remove(m_time_limit);
    }

private:
    static gboolean on_hold_time_limit_cb(gpointer data)
    {
        auto starts = CallbackData<std::weak_ptr<SoundStarts>>::of(data).lock();
        if (!starts)
            return G_SOURCE_REMOVE;
        starts->m_time_limit = 0; // this source ends as it returns
        guard_loop_callback("on_hold_time_limit", [&] {
            runtime::write_diagnostic_line("the page's sounds had not started after " + std::to_string(longest_hold_ms)
                + " ms; its navigation goes on\n");
            starts->use_held();
        });
        return G_SOURCE_REMOVE;
    }

    void use_held()
    {
        if (m_time_limit)
            g_source_remove(std::exchange(m_time_limit, 0));
        for (auto& decision : std::exchange(m_held, {}))
            webkit_policy_decision_use(decision.get());
    }

    unsigned m_under_way { 0 };
    std::vector<GRefPtr<WebKitPolicyDecision>> m_held;
    guint m_time_limit { 0 };
};

namespace {

gboolean on_sound_start_message_cb(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer data)
{
    guard_loop_callback("on_sound_start_message", [&] {
        auto& starts = *CallbackData<std::shared_ptr<SoundStarts>>::of(data);
        g_autofree char* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
        std::string_view what = text ? text : "";
        bool answer = false;
        if (what == "start")
            answer = starts.begin();
        else if (what == "settled")
            starts.settle();
        auto value = GRefPtr<JSCValue>::adopt(jsc_value_new_boolean(jsc_value_get_context(message), answer));
        webkit_script_message_reply_return_value(reply, value.get());
    });
    return TRUE;
}

}

std::shared_ptr<SoundStarts> watch_sound_starts(WebKitWebView* view)
{
    auto starts = std::make_shared<SoundStarts>();
    auto* content = webkit_web_view_get_user_content_manager(view);
    std::string signal = "script-message-with-reply-received::" + std::string(sound_start_channel_name);
    connect_signal(content, signal.c_str(), G_CALLBACK(on_sound_start_message_cb),
        std::make_unique<std::shared_ptr<SoundStarts>>(starts));
    webkit_user_content_manager_register_script_message_handler_with_reply(content,
        std::string(sound_start_channel_name).c_str(), nullptr);
    return starts;
}

void use_once_sounds_started(SoundStarts& starts, WebKitPolicyDecision* decision)
{
    starts.hold(decision);
}

void forget_sound_starts(SoundStarts& starts)
{
    starts.forget();
}

}
