// The runtime's ends of a process, each watched from outside: runtime-probe runs
// one case as a child process, and the test checks its standard error byte for
// byte and how it ended. Thread identity and system errors are checked in process.
#include <runtime/allocation.h>
#include <runtime/fatal.h>
#include <runtime/system_error.h>
#include <runtime/thread.h>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The test's own environment, copied by run_probe into each child's environment.
extern char** environ;

namespace {

#if defined(__SANITIZE_ADDRESS__)
// True only in builds with AddressSanitizer; it chooses some expected outputs and skips the cases
// that need the runtime's own fault handler.
constexpr bool address_sanitizer = true;
#else
constexpr bool address_sanitizer = false;
#endif

// How run_probe sets up the child's standard error before it runs the probe.
enum class ErrorStream {
    // Standard error is the write end of a pipe that the parent reads to its end.
    Captured,
    Closed, // standard input closed as well
    // The parent closes the read end before fork, so no process holds it and every write to the
    // child's standard error meets a pipe with no reader.
    ReaderGone,
    Full, // /dev/full: every write fails with ENOSPC
};

// How the child ended: its exit status, or the signal that killed it.
struct End {
    // When true, value is a signal number; otherwise it is an exit status.
    bool signalled;
    int value;
    // The defaulted equality lets EXPECT_EQ compare an End with the expected one.
    bool operator==(End const&) const = default;
};
End exited(int status) { return { false, status }; }
End killed_by(int signal) { return { true, signal }; }
// Found by GoogleTest through argument lookup, so a failed comparison prints "exited with 101"
// rather than raw bytes.
void PrintTo(End const& end, std::ostream* out)
{
    *out << (end.signalled ? "killed by signal " : "exited with ") << end.value;
}

// What one child run yields: both captured streams and how the child ended.
struct ProbeRun {
    // Stays empty for ReaderGone and Full, whose stream is never read. For Closed it comes back
    // empty too, because the child closes its descriptor 2 and drops its copy of the pipe's write
    // end.
    std::string error_output;
    std::string output;
    End end;
};

// Takes ownership of the descriptor. It appends each chunk until read returns 0 at end of file or
// -1 on an error, and then closes the descriptor.
std::string read_to_end(int descriptor)
{
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(descriptor, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(descriptor);
    return text;
}

// Starts runtime-probe with one case name, the chosen standard error, and the extra settings. It
// then reads the child's streams and waits for it, so it returns only after the child has ended.
ProbeRun run_probe(std::string const& probe_case, ErrorStream stream, std::vector<std::string> const& settings)
{
    // Any SHOJI_BACKTRACE in the test's environment is dropped, so the only backtrace setting the
    // child sees comes from `settings`, which are appended afterwards.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!std::string_view(*entry).starts_with("SHOJI_BACKTRACE="))
            environment.emplace_back(*entry);
    }
    environment.insert(environment.end(), settings.begin(), settings.end());
    // envp points into the strings of `environment`, so that vector must not change before execve.
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    // TOLVAN_BINARY_DIR is a string literal that joins this path when compiling.
    std::string program = TOLVAN_BINARY_DIR "/tests/tools/runtime-probe";
    std::string argument = probe_case;
    char* argv[] = { program.data(), argument.data(), nullptr };

    // pipe_ends carries standard error and output_ends carries standard output.
    int pipe_ends[2];
    int output_ends[2];
    if (::pipe(pipe_ends) != 0 || ::pipe(output_ends) != 0)
        throw std::runtime_error("pipe failed");
    // A reader that has gone, or a stream that is no pipe: nothing to read.
    bool const error_stream_read = stream == ErrorStream::Captured || stream == ErrorStream::Closed;
    // For ReaderGone and Full the read end is closed before fork, so the child never inherits it.
    // For Full the pipe is not used at all.
    if (!error_stream_read)
        ::close(pipe_ends[0]);
    // After fork, each side closes the ends it does not use, so each pipe's only writer is the
    // child and end of file reaches the parent when the child exits.
    pid_t const child = ::fork();
    if (child == 0) {
        ::dup2(output_ends[1], STDOUT_FILENO);
        ::close(output_ends[0]);
        ::close(output_ends[1]);
        // Closed leaves both descriptor 0 and descriptor 2 missing in the child. The
        // ClosedStandardDescriptors test below checks what the runtime puts in their place.
        if (stream == ErrorStream::Closed) {
            ::close(STDIN_FILENO);
            ::close(STDERR_FILENO);
        } else if (stream == ErrorStream::Full) {
            ::dup2(::open("/dev/full", O_WRONLY), STDERR_FILENO);
        } else {
            ::dup2(pipe_ends[1], STDERR_FILENO);
        }
        ::close(pipe_ends[1]);
        // The child needs no read end. For ReaderGone and Full it is already closed before fork.
        if (stream == ErrorStream::Captured)
            ::close(pipe_ends[0]);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(pipe_ends[1]);
    ::close(output_ends[1]);
    // Value-initialized, so unread streams stay empty strings.
    ProbeRun run {};
    // Standard output carries little: reading it after the error stream cannot stall the child.
    if (error_stream_read)
        run.error_output = read_to_end(pipe_ends[0]);
    // This read ends only when the child closes standard output, which at the latest happens when
    // it exits.
    run.output = read_to_end(output_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // waitpid without WUNTRACED reports only ended children, so a status that is not signalled is
    // an exit status.
    run.end = WIFSIGNALED(status) ? killed_by(WTERMSIG(status)) : exited(WEXITSTATUS(status));
    // The child is reaped at this point, so no zombie outlives the call.
    return run;
}

// The location the compiler records for the fatal check on the first line of `file`
// that holds `needle`: the file as the build names it, the line, and the column of
// the call that takes the caller's location (`call`, or else fail or
// fail_with_error): g++ names its opening parenthesis, clang the start of the
// qualified name before it.
std::string location_of(std::string const& file, std::string_view needle, std::string_view call = {})
{
    // `file` is relative to the source tree, for example "tests/runtime/runtime_probe.cpp".
    std::ifstream source(TOLVAN_SOURCE_DIR "/" + file);
    std::string line;
    // Numbering starts at 1 to match the line that the compiler records.
    for (int number = 1; std::getline(source, line); ++number) {
        // Only the first line that holds the needle counts, so markers must be unique in their
        // file.
        auto const at = line.find(needle);
        if (at == std::string::npos)
            continue;
        // Both rfind calls search backwards from the needle, so they find the last call named on
        // that line at or before it.
        auto const plain = line.rfind("fail(", at);
        auto const with_error = line.rfind("fail_with_error(", at);
        // The index of the opening parenthesis is the call's start plus its name length: 4 for
        // "fail" and 15 for "fail_with_error". When both names appear, the later one wins.
        // Example: for `    runtime::fail("x"); // @m`, "fail(" starts at 13, so the parenthesis
        // is at 17 and g++ gives column 18.
        auto const parenthesis = !call.empty() ? line.rfind(std::string(call) + "(", at) + call.size()
            : plain != std::string::npos && (with_error == std::string::npos || plain > with_error)
            ? plain + 4
            : with_error + 15;
        auto column = parenthesis;
#if defined(__clang__)
        // ':' counts as part of a name so that the walk back covers a qualified name. In the
        // example above, clang's column steps back over "runtime::" to index 4, giving column 5.
        auto const in_name = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':'; };
        while (column > 0 && in_name(line[column - 1]))
            --column;
#endif
        // Files under host/ are recorded without that prefix: "host/src/lib.cpp" becomes
        // "src/lib.cpp", which is the name the run_app row expects.
        auto const recorded = file.starts_with("host/") ? file.substr(5) : file;
        // The column is converted from a 0-based index to the compiler's 1-based count.
        return recorded + ":" + std::to_string(number) + ":" + std::to_string(column + 1);
    }
    // Throws when a marker is moved or renamed, rather than letting a test expect a location that
    // does not exist.
    throw std::runtime_error("no line of " + file + " holds " + std::string(needle));
}

std::string probe_location(std::string_view marker)
{
    // Uses the default choice between fail and fail_with_error for a marker in the probe's source.
    return location_of("tests/runtime/runtime_probe.cpp", marker);
}

// The start of a main-thread report up to the line of the check marked `marker`; its
// column is the compiler's to choose for a check inside a macro or a member call.
std::string line_prefix(std::string_view marker)
{
    auto const location = probe_location(marker);
    // Drops the last ":column", so "tests/runtime/runtime_probe.cpp:40:5" becomes "thread 'main'
    // panicked at tests/runtime/runtime_probe.cpp:40".
    return "thread 'main' panicked at " + location.substr(0, location.rfind(':'));
}

std::string report(std::string_view thread, std::string_view location, std::string_view message)
{
    // The report's shape is "thread 'T' panicked at LOCATION:", then a newline, the message and a
    // final newline, with no note and no backtrace.
    return "thread '" + std::string(thread) + "' panicked at " + std::string(location) + ":\n" + std::string(message)
        + "\n";
}

// An expected output: its pieces in this order, anything between two neighbours.
// One piece is the whole output; a last piece of "" leaves the end open.
using Pieces = std::vector<std::string>;

// Needs at least one piece, because front() is read without a check.
bool matches(std::string_view output, Pieces const& pieces)
{
    if (!output.starts_with(pieces.front()))
        return false;
    // A single piece must equal the whole output.
    if (pieces.size() == 1)
        return output.size() == pieces.front().size();
    std::size_t at = pieces.front().size();
    // Middle pieces are searched in order, each starting after the end of the last match, so no
    // two of them overlap.
    for (std::size_t i = 1; i + 1 < pieces.size(); ++i) {
        at = output.find(pieces[i], at);
        if (at == std::string_view::npos)
            return false;
        at += pieces[i].size();
    }
    // The size check keeps the last piece from overlapping what came before. With pieces {"ab",
    // "b"}, the output "ab" fails because 2 < 2 + 1.
    return output.size() >= at + pieces.back().size() && output.ends_with(pieces.back());
}

// The runtime adds this after the first report when backtraces are off; the parameterized test
// checks that it appears at most once.
constexpr std::string_view note = "note: run with `SHOJI_BACKTRACE=1` environment variable to display a backtrace\n";
constexpr std::string_view short_backtrace_end
    = "note: Some details are omitted, run with `SHOJI_BACKTRACE=full` for a verbose backtrace.\n";
// The runtime name of the thread that builds the context; it names that thread in context-failure
// reports.
constexpr std::string_view context_thread = "generated shoji context creation";
constexpr std::string_view context_failure_line = "the generated shoji `AppContext` panicked during creation\n";
// The debug form of EAGAIN, matching the first row of the SystemError test.
constexpr std::string_view would_block
    = R"(Os { code: 11, kind: WouldBlock, message: "Resource temporarily unavailable" })";

// One row of the table: which probe case to run, how to set up its stream and environment, and the
// expected output and end.
struct EndCase {
    char const* title;
    char const* probe_case;
    ErrorStream stream;
    std::vector<std::string> settings;
    Pieces expected_output;
    End expected_end;
    // Set for cases that rely on the runtime's fault and overflow handling; these are skipped in
    // sanitized builds.
    bool needs_own_fault_handler = false;
};

// Expected locations are read from the source files at run time, so moving a marked line does not
// break a row.
std::vector<EndCase> end_cases()
{
    // Each report string is built once here and reused by every row that expects it.
    auto const main_report = report("main", probe_location("@main-failure"), "probe failure: " + std::string(would_block));
    auto const context_report = report(context_thread, probe_location("@context-failure"), "the context cannot be built");
    // The thread-creation report names the place that asks for the context.
    std::string const creation_message = "unable to create thread with 8MiB stack: " + std::string(would_block);
    // Passing "build_context_on_thread" as the call puts the column at that call rather than at a
    // fail on the same line.
    auto const creation_report
        = report("main", location_of("tests/runtime/runtime_probe.cpp", "@thread-creation", "build_context_on_thread"),
            creation_message);
    auto const run_app_creation_report = report("main",
        location_of("host/src/lib.cpp", "build_context_on_thread(", "build_context_on_thread"), creation_message);
    // The needle itself holds fail(, so the column points at that very call inside allocation.cpp.
    auto const capacity_at = location_of("runtime/src/allocation.cpp", "fail(\"capacity overflow\")");
    auto const capacity_report = report("main", capacity_at, "capacity overflow");
    auto const guarded_report = report("main", probe_location("@guarded"), "callback failure");
    // A standard exception becomes a fatal failure where the runtime catches it.
    auto const exception_at = location_of("runtime/src/fatal.cpp", "fail(exception.what())");
    // Finds the line that holds the message for exceptions of other types; its column comes from
    // the fail or fail_with_error call before that text.
    auto const unknown_at = location_of("runtime/src/fatal.cpp", "is not std::exception");
    auto const n = std::string(note);
    std::string const allocation_line = "memory allocation of 1125899906842624 bytes failed\n";
    // Rows that end in a fatal failure expect exit status 101, rows that must abort expect
    // SIGABRT, and stack overflows and faults expect SIGSEGV.
    return {
        { "normal return writes nothing", "return", ErrorStream::Captured, {}, { "" }, exited(0) },
        { "failure on the main thread", "main-failure", ErrorStream::Captured, {}, { main_report + n }, exited(101) },
        { "setting 0 is off", "main-failure", ErrorStream::Captured, { "SHOJI_BACKTRACE=0" }, { main_report + n }, exited(101) },
        { "failure in the context build", "context-failure", ErrorStream::Captured, {},
            { context_report + n + std::string(context_failure_line) }, exited(101) },
        { "thread creation fails; the build never runs", "thread-creation-failure", ErrorStream::Captured, {},
            { creation_report + n }, exited(101) },
        { "thread creation fails in run_app: the report names src/lib.cpp", "run-app-thread-creation-failure",
            ErrorStream::Captured, {}, { run_app_creation_report + n }, exited(101) },
        // allocator_may_return_null lets the sanitizer's allocator answer null as malloc
        // does; it warns of that first.
        { "allocation failure", "allocation-failure", ErrorStream::Captured, { "ASAN_OPTIONS=allocator_may_return_null=1" },
            address_sanitizer ? Pieces { "", allocation_line } : Pieces { allocation_line }, killed_by(SIGABRT) },
        { "capacity overflow", "capacity-overflow", ErrorStream::Captured, {}, { capacity_report + n }, exited(101) },
        { "stack overflow on the main thread", "overflow-main", ErrorStream::Captured, {},
            { "\nthread 'main' has overflowed its stack\n" }, killed_by(SIGSEGV), true },
        { "stack overflow on the context thread", "overflow-context-thread", ErrorStream::Captured, {},
            { "\nthread 'generated shoji context creation' has overflowed its stack\n" }, killed_by(SIGSEGV), true },
        { "a fault outside the guard is no overflow", "null-dereference", ErrorStream::Captured, {}, { "" },
            killed_by(SIGSEGV), true },
        { "failure escaping a guarded callback", "guarded-callback", ErrorStream::Captured, {},
            { guarded_report + n + "fatal runtime error: a fatal failure cannot leave on_probe_callback; aborting\n" },
            killed_by(SIGABRT) },
        { "standard exception escaping a guarded callback", "guarded-exception", ErrorStream::Captured, {},
            { report("main", exception_at, "map::at") + n
                + "fatal runtime error: a fatal failure cannot leave on_probe_callback; aborting\n" },
            killed_by(SIGABRT) },
        { "MUST of an error", "must-failure", ErrorStream::Captured, {},
            { line_prefix("@must"), ":\nthe probe must: \"the probe's error\"\n" + n }, exited(101) },
        { "the value of an error result", "value-of-error", ErrorStream::Captured, {},
            { line_prefix("@value-of-error"), ":\ncalled value() on an error result: \"the probe's error\"\n" + n },
            exited(101) },
        { "out_of_range on the main thread", "out-of-range", ErrorStream::Captured, {},
            { report("main", exception_at, "map::at") + n }, exited(101) },
        { "length_error is capacity overflow", "length-error", ErrorStream::Captured, {}, { capacity_report + n },
            exited(101) },
        { "bad_array_new_length is capacity overflow", "bad-array-new-length", ErrorStream::Captured, {},
            { capacity_report + n }, exited(101) },
        { "an exception of another type", "unknown-exception", ErrorStream::Captured, {},
            { report("main", unknown_at, "an exception of a type that is not std::exception") + n }, exited(101) },
        { "standard exception in the context build", "context-exception", ErrorStream::Captured, {},
            { report(context_thread, exception_at, "stoi") + n + std::string(context_failure_line) }, exited(101) },
        { "length_error in the context build", "context-length-error", ErrorStream::Captured, {},
            { report(context_thread, capacity_at, "capacity overflow") + n + std::string(context_failure_line) },
            exited(101) },
        { "failure while another travels: full backtrace, then abort", "failure-while-travelling", ErrorStream::Captured, {},
            { report("main", probe_location("@first-failure"), "first failure") + n
                    + report("main", probe_location("@second-failure"), "second failure") + "stack backtrace:\n",
                " - runtime::fail(",
                "fatal runtime error: a fatal failure was raised while the stack was unwinding; aborting\n" },
            killed_by(SIGABRT) },
        { "write error of the stream is a failure", "write-to-broken-pipe", ErrorStream::Captured, {},
            { "caught: failed printing to stderr: Broken pipe (os error 32)\n" }, exited(0) },
        { "a failed write of the stream names its caller", "write-fails", ErrorStream::Captured, {},
            { report("main", location_of("tests/runtime/runtime_probe.cpp", "@write-fails", "write_error_stream"),
                  "failed printing to stderr: Bad address (os error 14)")
                + n },
            exited(101) },
        { "reader gone: a line of a fatal end fails", "fatal-end-line", ErrorStream::ReaderGone, {}, { "" }, exited(101) },
        { "full disk: a line of a fatal end fails", "fatal-end-line", ErrorStream::Full, {}, { "" }, exited(101) },
        { "diagnostic lines; a failed one is ignored", "diagnostic-lines", ErrorStream::Captured, {},
            { "a line for the record\nand one after a failed write\n" }, exited(0) },
        { "reader gone: diagnostic lines are ignored", "diagnostic-lines", ErrorStream::ReaderGone, {}, { "" }, exited(0) },
        { "full disk: diagnostic lines are ignored", "diagnostic-lines", ErrorStream::Full, {}, { "" }, exited(0) },
        { "a library's own line on the stream", "library-line", ErrorStream::Captured, {}, { "a library's warning\n" },
            exited(0) },
        { "reader gone: a library's own line ends nothing", "library-line", ErrorStream::ReaderGone, {}, { "" },
            exited(0) },
        { "a quit signal ends a program that does not hold them", "quit-signal", ErrorStream::Captured, {}, { "" },
            killed_by(SIGTERM) },
        { "quit signals held for the loop: one request, taken once", "quit-before-the-loop", ErrorStream::Captured, {},
            { "the quit request taken: yes, then no\n" }, exited(0) },
        { "a second quit signal of a kind held takes the default action", "quit-twice-before-the-loop",
            ErrorStream::Captured, {}, { "the first one held\n" }, killed_by(SIGTERM) },
        { "exit_process flushes standard output", "exit-process", ErrorStream::Captured, {},
            { "written to standard output\n" }, exited(7) },
        // A sanitized build checks for leaks before exit_process ends the process, as
        // it would at exit, and its report changes the status.
        { "exit_process after a leak", "leak-then-exit-process", ErrorStream::Captured, {},
            address_sanitizer ? Pieces { "", "ERROR: LeakSanitizer: detected memory leaks\n", "" } : Pieces { "" },
            exited(address_sanitizer ? 1 : 0) },
        { "closed stream: normal return", "return", ErrorStream::Closed, {}, { "" }, exited(0) },
        { "closed stream: failure on the main thread", "main-failure", ErrorStream::Closed, {}, { "" }, exited(101) },
        { "closed stream: failure in the context build", "context-failure", ErrorStream::Closed, {}, { "" }, exited(101) },
        { "closed stream: thread creation fails", "thread-creation-failure", ErrorStream::Closed, {}, { "" }, exited(101) },
        { "closed stream: standard exception in the context build", "context-exception", ErrorStream::Closed, {}, { "" },
            exited(101) },
        { "reader gone: failure on the main thread", "main-failure", ErrorStream::ReaderGone, {}, { "" }, exited(101) },
        { "reader gone: failure in the context build", "context-failure", ErrorStream::ReaderGone, {}, { "" }, exited(101) },
        { "short backtrace starts at the failing function", "main-failure", ErrorStream::Captured, { "SHOJI_BACKTRACE=1" },
            { main_report + "stack backtrace:\n   0: probe::fail_on_main()\n", "   1: ", std::string(short_backtrace_end) },
            exited(101) },
        { "full backtrace shows the runtime's frames", "main-failure", ErrorStream::Captured, { "SHOJI_BACKTRACE=full" },
            { main_report + "stack backtrace:\n", " - runtime::fail_with_error(", " - probe::fail_on_main()\n", "" },
            exited(101) },
        { "backtrace on the context thread, then the line", "context-failure", ErrorStream::Captured, { "SHOJI_BACKTRACE=1" },
            { context_report + "stack backtrace:\n   0: probe::failing_build()\n",
                std::string(short_backtrace_end) + std::string(context_failure_line) },
            exited(101) },
    };
}

// Makes GoogleTest name a failing row by its title instead of dumping its bytes.
void PrintTo(EndCase const& end_case, std::ostream* out)
{
    *out << end_case.title;
}

// A row's title as a test name: letters and digits, every other run of characters one "_".
std::string test_name(std::string_view title)
{
    // Each run of characters other than letters and digits, underscore included, becomes one "_".
    // Example: "closed stream: normal return" becomes "closed_stream_normal_return".
    std::string name;
    // A leading run adds nothing, because name is still empty at that point.
    for (char c : title) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    // Trailing underscores are trimmed. Two titles that differ only in punctuation would produce
    // the same test name.
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

// An empty fixture; each row arrives through GetParam().
class RuntimeEnd : public testing::TestWithParam<EndCase> { };

TEST_P(RuntimeEnd, WritesItsTextAndEndsWithItsStatus)
{
    auto const& end_case = GetParam();
    // The sanitizer's own fault handler and signal stacks take the place of the
    // runtime's overflow reporter, which then stays out of the way.
    if (address_sanitizer && end_case.needs_own_fault_handler)
        GTEST_SKIP() << "the sanitizer handles faults itself";
    // Runs one child per row and blocks until it has ended.
    auto const run = run_probe(end_case.probe_case, end_case.stream, end_case.settings);
    EXPECT_EQ(run.end, end_case.expected_end);
    // matches compares the captured standard error with the row's ordered pieces.
    EXPECT_TRUE(matches(run.error_output, end_case.expected_output)) << "output:\n" << run.error_output;
    // Only the first report carries the note, and only with the backtrace off.
    auto const first_note = run.error_output.find(note);
    // The second search starts one byte past the first match, so it can only find a later copy of
    // the note.
    EXPECT_TRUE(first_note == std::string::npos || run.error_output.find(note, first_note + 1) == std::string::npos);
}

// One test a row, named by its title: each is a CTest entry of its own, and the rows
// (a child process each) run side by side.
INSTANTIATE_TEST_SUITE_P(RuntimeEnds, RuntimeEnd, testing::ValuesIn(end_cases()),
    [](testing::TestParamInfo<EndCase> const& info) { return test_name(info.param.title); });

// Two threads report at once; each message is 40,000 bytes, far above PIPE_BUF, so a single write
// of a report is not atomic. Whole reports show that the runtime keeps them apart.
TEST(RuntimeEnds, ReportsOfTwoThreadsStayWholeAndOnlyTheFirstHasTheNote)
{
    auto const location = probe_location("@two-threads");
    auto const first = report("first reporter", location, std::string(40'000, 'a'));
    auto const second = report("second reporter", location, std::string(40'000, 'b'));
    // Interleaving depends on timing, so the case runs five times.
    for (int round = 0; round < 5; ++round) {
        auto const run = run_probe("two-threads", ErrorStream::Captured, {});
        EXPECT_EQ(run.end, exited(0));
        // Either thread may report first; the note must follow only the first report.
        bool const whole = run.error_output == first + std::string(note) + second
            || run.error_output == second + std::string(note) + first;
        EXPECT_TRUE(whole) << "output of " << run.error_output.size() << " bytes begins:\n"
                           << run.error_output.substr(0, 300);
    }
}

TEST(RuntimeEnds, ClosedStandardDescriptorsAreHeldAndAClosedErrorStreamStaysMissing)
{
    // The probe writes what it finds to standard output, the only stream this test reads.
    auto const run = run_probe("report-with-a-file-open", ErrorStream::Closed, {});
    EXPECT_EQ(run.end, exited(0));
    // The missing descriptors 0 and 2 are held open on /dev/null, so a file opened later gets a
    // number above 2, and a report written to standard error never lands in it.
    EXPECT_EQ(run.output,
        "descriptor 0: /dev/null\n"
        "descriptor 2: /dev/null\n"
        "the file took a descriptor above 2 and holds 0 bytes\n"
        "then it holds 0 bytes\n");
}

// Each code has a debug form, a display form, and its number back unchanged.
TEST(SystemError, RendersCodeCategoryAndMessage)
{
    struct Row {
        int code;
        char const* debug;
        char const* display;
    } const rows[] = {
        { EAGAIN, R"(Os { code: 11, kind: WouldBlock, message: "Resource temporarily unavailable" })",
            "Resource temporarily unavailable (os error 11)" },
        { EPIPE, R"(Os { code: 32, kind: BrokenPipe, message: "Broken pipe" })", "Broken pipe (os error 32)" },
        { EPERM, R"(Os { code: 1, kind: PermissionDenied, message: "Operation not permitted" })",
            "Operation not permitted (os error 1)" },
        { 9999, R"(Os { code: 9999, kind: Uncategorized, message: "Unknown error 9999" })", "Unknown error 9999 (os error 9999)" },
    };
    // The row with 9999 covers a code with no known kind.
    for (auto const& row : rows) {
        auto const error = runtime::system_error(row.code);
        EXPECT_EQ(error.debug(), row.debug);
        EXPECT_EQ(error.display(), row.display);
        EXPECT_EQ(error.os_code(), row.code);
    }
}

TEST(AllocationSize, SizesBeyondPtrdiffMaxAreCapacityOverflow)
{
    // A zero count gives zero bytes rather than a failure.
    EXPECT_EQ(runtime::checked_allocation_size(0, 8), 0u);
    // The largest count for size 8 whose product stays within PTRDIFF_MAX.
    EXPECT_EQ(runtime::checked_allocation_size(PTRDIFF_MAX / 8, 8), PTRDIFF_MAX / 8 * 8);
    struct Row {
        std::size_t count;
        std::size_t element_size;
    } const overflowing[] = { { PTRDIFF_MAX / 8 + 1, 8 }, { SIZE_MAX, 2 } };
    // The first row passes PTRDIFF_MAX without wrapping size_t; the second, SIZE_MAX times 2,
    // wraps size_t itself. Both must fail.
    for (auto const& row : overflowing) {
        // catch_failure runs the lambda and returns something that tests true when a fatal failure
        // was raised inside it, and gives access to that failure's message.
        auto const failure = runtime::catch_failure([&] { (void)runtime::checked_allocation_size(row.count, row.element_size); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message(), "capacity overflow");
    }
}

struct SeenOnThread {
    std::size_t stack_size = 0;
    std::string system_name;
    std::string runtime_name;
};

// Reads the calling thread's stack size, its name as the system holds it, and its name as the
// runtime holds it.
SeenOnThread look_around()
{
    SeenOnThread seen;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &seen.stack_size);
        pthread_attr_destroy(&attributes);
    }
    // Linux thread names hold at most 15 bytes plus the terminator, so 16 bytes is enough.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    seen.system_name = name;
    seen.runtime_name = runtime::current_thread_name();
    return seen;
}

// The system name is cut to 15 bytes, but the runtime keeps the full name for its reports.
TEST(NamedThread, HasItsExactStackAndKeepsItsNameWholeForReports)
{
    struct Row {
        char const* name;
        char const* system_name;
    } const rows[] = {
        { "short", "short" },
        { "exactly 15 byte", "exactly 15 byte" },
        { "a rather long thread name", "a rather long t" },
        { "abcdefghijklmn\xc3\xa9", "abcdefghijklmn" }, // the cut falls inside "é"
    };
    // In the last row the 15-byte cut falls between the two bytes of é, and the expected system
    // name stops at 14 bytes.
    for (auto const& row : rows) {
        SeenOnThread seen;
        // Asks for a 3 MiB stack, which must be exactly what the thread sees.
        auto thread = runtime::spawn_named_thread(row.name, 3 << 20, [&seen] { seen = look_around(); });
        ASSERT_FALSE(thread.is_error()) << thread.error().debug();
        // Joining before the checks makes the thread's write to `seen` visible here.
        runtime::join_thread(thread.release_value());
        EXPECT_EQ(seen.stack_size, std::size_t(3) << 20);
        EXPECT_EQ(seen.system_name, row.system_name);
        EXPECT_EQ(seen.runtime_name, row.name);
    }
}

TEST(NamedThread, ThreadsStartedWithoutANameAreUnnamed)
{
    std::string name;
    // A thread started by std::thread rather than spawn_named_thread gets the runtime's name
    // "<unnamed>".
    std::thread([&name] { name = runtime::current_thread_name(); }).join();
    EXPECT_EQ(name, "<unnamed>");
}

TEST(NamedThread, FailedSpawnGivesTheSystemErrorAndReleasesTheStartRecord)
{
    auto held = std::make_shared<int>(0);
    bool ran = false;
    // A 1-byte stack is refused, so the thread is never created.
    auto thread = runtime::spawn_named_thread("too small", 1, [held, &ran] { ran = true; });
    ASSERT_TRUE(thread.is_error());
    // The error carries the code from thread creation, EINVAL.
    EXPECT_EQ(thread.error().os_code(), EINVAL);
    EXPECT_TRUE(thread.error().debug().starts_with("Os { code: 22, kind: InvalidInput"));
    // A count of 1 shows that the copy of `held` inside the callable was destroyed after the
    // failed spawn.
    EXPECT_EQ(held.use_count(), 1);
    // The callable never ran.
    EXPECT_FALSE(ran);
}

}
