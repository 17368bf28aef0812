#include <runtime/fatal.h>
#include <runtime/thread.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace runtime {

namespace {
thread_local std::string t_thread_name;
}

std::string current_thread_name() { return t_thread_name.empty() ? "<unnamed>" : t_thread_name; }
void register_current_thread(std::string name) { t_thread_name = std::move(name); }

void fail(std::string_view message, std::source_location location)
{
    std::string report = "thread '" + current_thread_name() + "' panicked at " + location.file_name() + ":"
        + std::to_string(location.line()) + ":" + std::to_string(location.column()) + ":\n" + std::string(message) + "\n";
    (void)!::write(2, report.data(), report.size());
    throw FatalFailure(std::string(message));
}

void fail_with_error(std::string_view message, Error const& error, std::source_location location)
{
    fail(std::string(message) + ": " + error.debug(), location);
}

[[noreturn]] void abort_on_escaping_failure(char const* where) noexcept
{
    std::string line = std::string("fatal failure escaped ") + where + "; aborting\n";
    (void)!::write(2, line.data(), line.size());
    std::abort();
}

}
