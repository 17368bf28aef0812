// runtime-probe CASE: runs one way of ending the process through the runtime, for
// the runtime's tests to watch from outside (standard error and exit status).
// The lines marked "// @name" are the failing checks whose locations the tests
// expect in the reports.
#include <context_thread.h>

#include <runtime/error_stream.h>
#include <runtime/exit.h>
#include <runtime/fatal.h>
#include <runtime/quit_signals.h>
#include <runtime/result.h>
#include <runtime/start.h>
#include <runtime/system_error.h>
#include <runtime/thread.h>

#include <lib.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace probe {

[[gnu::noinline]] void fail_on_main()
{
    runtime::fail_with_error("probe failure", runtime::system_error(EAGAIN)); // @main-failure
}

shoji::AppContext failing_build()
{
    runtime::fail("the context cannot be built"); // @context-failure
}

// A standard exception on its way out of the context build.
shoji::AppContext throwing_build()
{
    (void)std::stoi("not a number");
    return tolvan::build_app_context();
}

runtime::Result<int> failing_result()
{
    return runtime::Error::from_message("the probe's error");
}

[[gnu::noinline]] void reserve_beyond_any_size()
{
    std::vector<char> bytes;
    bytes.reserve(bytes.max_size() + 1);
}

shoji::AppContext oversized_build()
{
    reserve_beyond_any_size();
    return tolvan::build_app_context();
}

// Memory that nothing points to any more once leak_memory has returned: its frame,
// which held the address last, lies below the stack pointer then.
char* volatile leak_slot = nullptr;

[[gnu::noinline]] void leak_memory()
{
    leak_slot = new char[4096];
    leak_slot = nullptr;
}

shoji::AppContext announcing_build()
{
    runtime::write_error_stream("the build ran\n");
    return tolvan::build_app_context();
}

[[gnu::noinline]] int recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth < 0)
        return 0;
    return recurse(depth + 1) + frame[0];
}

shoji::AppContext overflowing_build()
{
    (void)recurse(0);
    return tolvan::build_app_context();
}

// Leaves the address space only a little room above what the process already
// uses: far less than a thread's 8 MiB stack.
void limit_address_space()
{
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    rlim_t const limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (4 << 20);
    rlimit const address_space { limit, limit };
    if (pages == 0 || ::setrlimit(RLIMIT_AS, &address_space) != 0)
        runtime::write_error_stream("could not limit the address space\n");
}

// Two threads fail at the same moment, each with a message long enough that two
// unlocked writers would interleave; each catches its own failure.
runtime::ThreadHandle start_reporter(std::string name, char fill, std::atomic<int>& ready)
{
    auto thread = runtime::spawn_named_thread(std::move(name), 1 << 20, [&ready, fill] {
        ++ready;
        while (ready.load() < 2) { }
        auto const message = std::string(40'000, fill);
        (void)runtime::catch_failure([&] { runtime::fail(message); }); // @two-threads
    });
    if (thread.is_error())
        runtime::fail_with_error("unable to start a reporter", thread.error());
    return thread.release_value();
}

void fail_twice_on_two_threads()
{
    std::atomic<int> ready { 0 };
    auto first = start_reporter("first reporter", 'a', ready);
    auto second = start_reporter("second reporter", 'b', ready);
    runtime::join_thread(std::move(first));
    runtime::join_thread(std::move(second));
}

void fail_while_travelling()
{
    struct FailsWhenReleased {
        ~FailsWhenReleased() { runtime::fail("second failure"); } // @second-failure
    } released_on_the_way;
    runtime::fail("first failure"); // @first-failure
}

std::string target_of(int descriptor)
{
    char target[256] = {};
    auto const length = ::readlink(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), target, sizeof target - 1);
    return length < 0 ? "closed" : std::string(target, static_cast<std::size_t>(length));
}

long size_of(int descriptor)
{
    struct stat status {};
    return ::fstat(descriptor, &status) == 0 ? static_cast<long>(status.st_size) : -1;
}

// What the standard descriptors are once the runtime has started, and where a
// report goes once a file has been opened, then once that file has been put in
// descriptor 2's place. Printed on standard output.
void report_with_a_file_open()
{
    std::printf("descriptor 0: %s\ndescriptor 2: %s\n", target_of(0).c_str(), target_of(2).c_str());
    int const file = ::memfd_create("probe file", 0);
    (void)runtime::catch_failure([] { runtime::fail("reported while a file is open"); });
    std::printf("the file took %s and holds %ld bytes\n",
        file > STDERR_FILENO ? "a descriptor above 2" : ("descriptor " + std::to_string(file)).c_str(), size_of(file));
    ::dup2(file, STDERR_FILENO);
    runtime::write_error_stream("written after descriptor 2 was given the file\n");
    std::printf("then it holds %ld bytes\n", size_of(file));
    std::fflush(stdout);
}

void write_to_broken_pipe()
{
    int const saved_error_stream = ::dup(STDERR_FILENO);
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return;
    ::close(pipe_ends[0]);
    ::dup2(pipe_ends[1], STDERR_FILENO);
    ::close(pipe_ends[1]);
    auto failure = runtime::catch_failure([] { runtime::write_error_stream("nobody reads this\n"); });
    ::dup2(saved_error_stream, STDERR_FILENO);
    runtime::write_error_stream("caught: " + (failure ? failure->message() : std::string("nothing")) + "\n");
}

// A text that the stream cannot take: its bytes lie in a page that may not be read,
// so the write fails (EFAULT) where writing the report that follows does not.
void write_unreadable_text()
{
    auto* page = static_cast<char const*>(::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (page == MAP_FAILED)
        return;
    runtime::write_error_stream(std::string_view(page, 16)); // @write-fails
}

void write_diagnostic_lines()
{
    runtime::write_diagnostic_line("a line for the record\n");
    auto* page = static_cast<char const*>(::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (page != MAP_FAILED)
        runtime::write_diagnostic_line(std::string_view(page, 16));
    runtime::write_diagnostic_line("and one after a failed write\n");
}

// A line that a library writes on standard error itself, not through the runtime.
void write_library_line()
{
    std::fputs("a library's warning\n", stderr);
    std::fflush(stderr);
}

void quit_before_the_loop()
{
    std::raise(SIGTERM);
    std::raise(SIGINT);
    std::raise(SIGHUP);
    bool const first = runtime::take_early_quit_request();
    bool const second = runtime::take_early_quit_request();
    runtime::write_error_stream(std::string("the quit request taken: ") + (first ? "yes" : "no") + ", then "
        + (second ? "yes" : "no") + "\n");
}

void quit_twice_before_the_loop()
{
    std::raise(SIGTERM);
    runtime::write_error_stream("the first one held\n");
    std::raise(SIGTERM);
    runtime::write_error_stream("the second one held too\n");
}

struct Case {
    std::string_view name;
    void (*app_main)();
    runtime::EarlyQuit early_quit = runtime::EarlyQuit::EndsTheProcess;
};

constexpr Case cases[] = {
    { "return", [] { } },
    { "main-failure", fail_on_main },
    { "context-failure", [] { (void)tolvan::build_context_on_thread(failing_build); } },
    { "thread-creation-failure",
        [] {
            limit_address_space();
            (void)tolvan::build_context_on_thread(announcing_build); // @thread-creation
        } },
    { "run-app-thread-creation-failure",
        [] {
            limit_address_space();
            tolvan::run_app();
        } },
    { "allocation-failure",
        [] {
            std::size_t volatile size = std::size_t(1) << 50;
            char* memory = new char[size];
            std::printf("%p\n", static_cast<void*>(memory));
        } },
    { "capacity-overflow",
        [] {
            std::size_t volatile count = SIZE_MAX / 4;
            auto* memory = new std::uint64_t[count];
            std::printf("%p\n", static_cast<void*>(memory));
        } },
    { "overflow-main", [] { (void)recurse(0); } },
    { "null-dereference",
        [] {
            int volatile* volatile nowhere = nullptr;
            *nowhere = 1;
        } },
    { "overflow-context-thread", [] { (void)tolvan::build_context_on_thread(overflowing_build); } },
    { "guarded-callback",
        [] { runtime::guarded("on_probe_callback", [] { runtime::fail("callback failure"); }); } }, // @guarded
    { "guarded-exception", [] { runtime::guarded("on_probe_callback", [] { (void)std::map<int, int>().at(1); }); } },
    { "out-of-range", [] { (void)std::map<int, int>().at(1); } },
    { "must-failure", [] { (void)MUST(failing_result(), "the probe must"); } }, // @must
    { "value-of-error",
        [] {
            auto result = failing_result();
            (void)result.value(); // @value-of-error
        } },
    { "length-error", reserve_beyond_any_size },
    { "bad-array-new-length",
        [] {
            std::size_t volatile count = SIZE_MAX / 4;
            auto* memory = std::allocator<std::uint64_t>().allocate(count);
            std::printf("%p\n", static_cast<void*>(memory));
        } },
    { "unknown-exception", [] { throw 7; } },
    { "context-exception", [] { (void)tolvan::build_context_on_thread(throwing_build); } },
    { "context-length-error", [] { (void)tolvan::build_context_on_thread(oversized_build); } },
    { "report-with-a-file-open", report_with_a_file_open },
    { "two-threads", fail_twice_on_two_threads },
    { "failure-while-travelling", fail_while_travelling },
    { "write-to-broken-pipe", write_to_broken_pipe },
    { "write-fails", write_unreadable_text },
    { "fatal-end-line", [] { runtime::write_error_stream("a line of a fatal end\n"); } },
    { "diagnostic-lines", write_diagnostic_lines },
    { "library-line", write_library_line },
    { "quit-signal", [] { std::raise(SIGTERM); } },
    { "quit-before-the-loop", quit_before_the_loop, runtime::EarlyQuit::WaitsForTheLoop },
    { "quit-twice-before-the-loop", quit_twice_before_the_loop, runtime::EarlyQuit::WaitsForTheLoop },
    { "exit-process",
        [] {
            // Standard output into the captured stream: only a flush gets the text there.
            ::dup2(STDERR_FILENO, STDOUT_FILENO);
            std::printf("written to standard output\n");
            runtime::exit_process(7);
        } },
    { "leak-then-exit-process",
        [] {
            leak_memory();
            runtime::exit_process(0);
        } },
};

}

int main(int argc, char** argv)
{
    for (auto const& probe_case : probe::cases) {
        if (argc == 2 && probe_case.name == argv[1])
            return runtime::start_runtime(probe_case.app_main, probe_case.early_quit);
    }
    std::fprintf(stderr, "usage: runtime-probe CASE\n");
    return 2;
}
