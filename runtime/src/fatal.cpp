#include <runtime/fatal.h>

#include "backtrace.h"
#include "report.h"
#include "thread_state.h"

#include <runtime/allocation.h>

#include <cxxabi.h>
#include <exception>
#include <new>
#include <stdexcept>

namespace runtime {

// Outside an anonymous namespace so that backtraces name it; never inlined, so that
// its return address marks where the raise path ends.
[[noreturn, gnu::noinline]] void raise_failure(std::string message, std::source_location const& location)
{
    auto& thread = t_thread_state;
    if (thread.writing_report)
        abort_with_line("fatal runtime error: a fatal failure was raised while its thread was writing a report; "
                        "aborting\n");

    // A failure raised while an earlier one still travels on this thread is shown in full.
    auto const style = thread.failures_in_flight > 0 ? BacktraceStyle::Full : backtrace_setting();
    ++thread.failures_in_flight;
    thread.writing_report = true;
    Backtrace backtrace;
    if (style != BacktraceStyle::Off)
        capture_backtrace(backtrace);
    // The frame that called this one is fail or fail_with_error; the failing check's
    // frame follows it.
    write_failure_report(message, location, backtrace, style, __builtin_return_address(0));
    thread.writing_report = false;

    // Raised by a destructor while the stack unwinds: throwing now would leave a
    // destructor during unwinding, which ends the process without a word.
    if (std::uncaught_exceptions() > 0)
        abort_with_line("fatal runtime error: a fatal failure was raised while the stack was unwinding; aborting\n");
    throw FatalFailure(std::move(message));
}

void fail(std::string_view message, std::source_location location)
{
    raise_failure(std::string(message), location);
}

void fail_with_error(std::string_view message, Error const& error, std::source_location location)
{
    raise_failure(std::string(message) + ": " + error.debug(), location);
}

namespace {

// The fatal failure that `raise` raises, caught at once.
template<typename Raise>
FatalFailure raised_by(Raise raise)
{
    try {
        raise();
    } catch (FatalFailure& failure) {
        return std::move(failure);
    }
    __builtin_unreachable(); // every raise ends in a throw
}

// Called in a catch handler: the fatal failure that the exception being handled
// stands for. Its count in flight stays raised until the caller takes it.
FatalFailure failure_of_current_exception()
{
    try {
        throw;
    } catch (FatalFailure& failure) {
        return std::move(failure);
    } catch (std::length_error const&) {
        return raised_by([] { fail_capacity_overflow(); });
    } catch (std::bad_array_new_length const&) {
        return raised_by([] { fail_capacity_overflow(); });
    } catch (std::exception const& exception) {
        return raised_by([&] { fail(exception.what()); });
    } catch (...) {
        return raised_by([] { fail("an exception of a type that is not std::exception"); });
    }
}

}

std::optional<FatalFailure> catch_failure(std::function<void()> const& body)
{
    try {
        body();
        return std::nullopt;
    } catch (abi::__forced_unwind&) {
        // A thread being cancelled must go on unwinding.
        throw;
    } catch (...) {
        auto failure = failure_of_current_exception();
        --t_thread_state.failures_in_flight;
        return failure;
    }
}

void resume_failure(FatalFailure failure)
{
    ++t_thread_state.failures_in_flight;
    throw std::move(failure);
}

void fail_missing_value()
{
    fail("called unwrap on an absent value");
}

void abort_on_escaping_failure(char const* where) noexcept
{
    (void)failure_of_current_exception();
    abort_with_line(std::string("fatal runtime error: a fatal failure cannot leave ") + where + "; aborting\n");
}

}
