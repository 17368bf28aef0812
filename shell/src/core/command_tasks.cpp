#include "command_tasks.h"

#include <runtime/fatal.h>
#include <runtime/thread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace shoji {

namespace {

constexpr std::size_t worker_count = 2;

class CommandTaskPool {
public:
    ~CommandTaskPool()
    {
        {
            std::lock_guard guard(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        for (auto& worker : m_workers)
            worker.join();
    }

    void spawn(std::function<void()> task)
    {
        {
            std::lock_guard guard(m_lock);
            m_tasks.push_back(std::move(task));
            if (m_workers.empty())
                for (std::size_t i = 0; i < worker_count; ++i)
                    m_workers.emplace_back([this, i] { run_worker(i); });
        }
        m_wake.notify_one();
    }

private:
    void run_worker(std::size_t index)
    {
        auto name = "shoji-worker-" + std::to_string(index);
        pthread_setname_np(pthread_self(), name.c_str());
        runtime::register_current_thread(name);
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock guard(m_lock);
                m_wake.wait(guard, [&] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            // The thread's start routine is the system's: nothing may pass it.
            runtime::guarded("a command task", [&] { task(); });
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<std::thread> m_workers;
    bool m_stopping { false };
};

}

void spawn_command_task(std::function<void()> task)
{
    static CommandTaskPool pool;
    pool.spawn(std::move(task));
}

}
