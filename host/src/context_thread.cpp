#include "context_thread.h"

#include <runtime/exit.h>
#include <runtime/fatal.h>
#include <runtime/thread.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tolvan {

namespace {

using ContextOutcome = std::variant<shoji::AppContext, runtime::FatalFailure>;

// Carries the context thread's outcome back to the main thread. Held by both
// threads, one reference each; the outcome is written once by the context thread
// before it lets go, and taken once by the main thread after the thread has ended.
struct ContextResultSlot {
    std::optional<ContextOutcome> outcome;
};

void context_thread_main(ContextBuild build, std::shared_ptr<ContextResultSlot> slot)
{
    // The failure's report, naming this thread, is written where it is raised.
    auto failure = runtime::catch_failure([&] { slot->outcome.emplace(build()); });
    if (failure)
        slot->outcome.emplace(std::move(*failure));
}

ContextOutcome join_thread(runtime::ThreadHandle thread, std::shared_ptr<ContextResultSlot> slot)
{
    runtime::join_thread(std::move(thread));
    // The thread released its reference and stored its outcome before it ended.
    auto& sole_holder = runtime::unwrap(slot.use_count() == 1 ? slot.get() : nullptr);
    return runtime::unwrap(std::exchange(sole_holder.outcome, std::nullopt));
}

}

shoji::AppContext build_context_on_thread(ContextBuild build, std::source_location location)
{
    auto slot = std::make_shared<ContextResultSlot>();
    auto thread = runtime::spawn_named_thread(std::string(context_thread_name), context_thread_stack_size,
        [build, thread_slot = slot]() mutable { context_thread_main(build, std::move(thread_slot)); });
    if (thread.is_error())
        runtime::fail_with_error("unable to create thread with 8MiB stack", thread.error(), location);

    auto outcome = join_thread(thread.release_value(), std::move(slot));
    if (auto* context = std::get_if<shoji::AppContext>(&outcome))
        return std::move(*context);

    // Nothing travels from here: the process ends with start-up's state as it is.
    runtime::exit_with_failure_line(context_failure_line);
}

}
