#pragma once

// A link opener for tests: records what it is asked to open ("TARGET" or "TARGET with
// PROGRAM") and opens nothing; fails with `failure` as the system's description when set.

#include <shoji/shell_plugin.h>

#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class RecordingOpener final : public shoji::LinkOpener {
public:
    runtime::Result<void> open(std::string const& target, std::optional<std::string> const& program) override
    {
        std::lock_guard guard(m_lock);
        m_opened.push_back(program ? target + " with " + *program : target);
        if (m_failure)
            return runtime::Error("Io(" + *m_failure + ")", *m_failure);
        return {};
    }

    // What was asked since the last call.
    std::vector<std::string> take()
    {
        std::lock_guard guard(m_lock);
        return std::exchange(m_opened, {});
    }

    void fail_with(std::string description)
    {
        std::lock_guard guard(m_lock);
        m_failure = std::move(description);
    }

private:
    std::mutex m_lock;
    std::vector<std::string> m_opened;
    std::optional<std::string> m_failure;
};
