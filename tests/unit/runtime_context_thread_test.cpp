#include <context_thread.h>

#include <runtime/thread.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// What the build saw of its own thread. The build is a plain function, so it
// reports through this.
struct SeenByBuild {
    pid_t thread_id = 0;
    std::string system_name;
    std::string runtime_name;
    std::size_t stack_size = 0;
    bool finished = false;
} g_seen;

std::string task_file(pid_t thread_id, char const* name)
{
    std::ifstream file("/proc/self/task/" + std::to_string(thread_id) + "/" + name);
    std::string text;
    std::getline(file, text);
    return text;
}

shoji::AppContext watched_build()
{
    g_seen.thread_id = ::gettid();
    g_seen.system_name = task_file(g_seen.thread_id, "comm");
    g_seen.runtime_name = runtime::current_thread_name();
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &g_seen.stack_size);
        pthread_attr_destroy(&attributes);
    }
    // A slow build: the caller must still wait for all of it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto context = tolvan::build_app_context();
    g_seen.finished = true;
    return context;
}

TEST(ContextThread, BuildsOnItsOwnNamedThreadAndReturnsOnlyAfterItEnded)
{
    auto const context = tolvan::build_context_on_thread(watched_build);

    EXPECT_TRUE(g_seen.finished);
    EXPECT_NE(g_seen.thread_id, ::gettid());
    EXPECT_EQ(g_seen.system_name, "generated shoji");
    EXPECT_EQ(g_seen.runtime_name, "generated shoji context creation");
    EXPECT_EQ(g_seen.stack_size, 8'388'608u);
    // The thread is gone, or at most a dead task the kernel has yet to release.
    auto const state = task_file(g_seen.thread_id, "stat");
    if (!state.empty()) {
        auto const after_name = state.substr(state.rfind(')') + 2, 1);
        EXPECT_TRUE(after_name == "Z" || after_name == "X") << state;
    }

    auto const direct = tolvan::build_app_context();
    EXPECT_EQ(context.settings, direct.settings);
    EXPECT_EQ(context.package, direct.package);
    EXPECT_EQ(context.permission_gate, direct.permission_gate);
    EXPECT_EQ(context.default_window_icon, direct.default_window_icon);
}

}
