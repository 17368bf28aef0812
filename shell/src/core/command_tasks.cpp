/*
 * Runs spawned tasks on a lazily started pool of two named worker threads that share one
 * mutex-guarded queue. spawn appends under the lock and wakes one worker. Each worker takes tasks
 * from the front and runs them outside the lock, so both workers can run tasks at once.
 */
#include "command_tasks.h"

#include <runtime/result.h>
#include <runtime/thread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace shoji {

namespace {

constexpr std::size_t worker_count = 2;
constexpr std::size_t worker_stack_size = 2 * 1024 * 1024;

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
            runtime::join_thread(std::move(worker));
    }

    void spawn(std::function<void()> task)
    {
        {
            std::lock_guard guard(m_lock);
            m_tasks.push_back(std::move(task));
            if (m_workers.empty())
                start_workers();
        }
        m_wake.notify_one();
    }

private:
    void start_workers()
    {
        for (std::size_t i = 0; i < worker_count; ++i) {
            m_workers.push_back(MUST(runtime::spawn_named_thread("shoji-worker-" + std::to_string(i), worker_stack_size,
                                         [this] { run_worker(); }),
                "failed to start the shell's command workers"));
        }
    }

    void run_worker()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock guard(m_lock);
                // A worker leaves only when stopping is set and the queue is empty, so tasks
                // queued before the pool's destruction still run.
                m_wake.wait(guard, [&] { return m_stopping || !m_tasks.empty(); });
                if (m_tasks.empty())
                    return;
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::vector<runtime::ThreadHandle> m_workers;
    bool m_stopping { false };
};

}

void spawn_command_task(std::function<void()> task)
{
    // A function-local static starts nothing until the first task arrives and is destroyed at
    // program exit, when its destructor waits for the workers.
    static CommandTaskPool pool;
    pool.spawn(std::move(task));
}

}
