// The programs that the link plugin starts, each a real one that writes its
// environment and its ignored signals into a file: the shell's environment, less
// what the shell added for its web process alone, but with a value of the same name
// that whoever started the program gave; and SIGPIPE's default action, which the
// shell itself ignores.
#include "core/web_process_environment.h"

#include <shoji/shell_plugin.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

constexpr char handled_scheme[] = "x-tolvan-environment";

// A folder with a program that writes its environment and the mask of the signals it
// ignores (the "SigIgn:" line of its status) to the path it is given (its
// target, or the path in the address of the scheme above), and the files that make
// it that scheme's default handler for GIO. GIO reads the folders at its first
// use, which is in this suite.
class EnvironmentRecorder : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = fs::temp_directory_path() / ("tolvan-opener-" + std::to_string(::getpid()));
        fs::create_directories(s_folder / "data" / "applications");
        fs::create_directories(s_folder / "config");
        s_program = s_folder / "record-environment";
        std::ofstream(s_program) << "#!/bin/sh\n"
                                    "out=\"${1#" << handled_scheme << ":}\"\n"
                                    "{ env; grep '^SigIgn:' /proc/$$/status; } > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
        fs::permissions(s_program, fs::perms::owner_all);
        std::ofstream(s_folder / "data" / "applications" / "tolvan-environment.desktop")
            << "[Desktop Entry]\nType=Application\nName=environment recorder\nNoDisplay=true\n"
            << "Exec=" << s_program.string() << " %u\nMimeType=x-scheme-handler/" << handled_scheme << ";\n";
        std::ofstream(s_folder / "config" / "mimeapps.list")
            << "[Default Applications]\nx-scheme-handler/" << handled_scheme << "=tolvan-environment.desktop\n";
        ::setenv("XDG_DATA_HOME", (s_folder / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (s_folder / "config").c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (s_folder / "none").c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (s_folder / "none").c_str(), 1);
    }

    static void TearDownTestSuite() { fs::remove_all(s_folder); }

    // What a program that `opener` started wrote: its environment, one NAME=VALUE a
    // line, then its "SigIgn:" line; none when the opener failed or the program never
    // wrote it.
    static std::optional<std::string> record_of_started_program(shoji::LinkOpener& opener, bool named_program,
        std::string const& name)
    {
        auto const out = s_folder / name;
        auto opened = named_program ? opener.open(out.string(), s_program.string())
                                    : opener.open(std::string(handled_scheme) + ":" + out.string(), std::nullopt);
        if (opened.is_error()) {
            ADD_FAILURE() << opened.error().display();
            return std::nullopt;
        }
        // Started asynchronously; no tight limit on a busy machine.
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::ifstream file(out);
        if (!file)
            return std::nullopt;
        // Led by a line break, so that every line can be looked for whole.
        std::stringstream text;
        text << '\n' << file.rdbuf();
        return text.str();
    }

    static inline fs::path s_folder;
    static inline fs::path s_program;
};

TEST_F(EnvironmentRecorder, AStartedProgramLacksTheShellsAdditionsButKeepsTheStartersValues)
{
    struct Case {
        char const* title;
        std::optional<char const*> starters_value;
        char const* in_the_shell;
        std::optional<std::string> seen_by_the_program;
    };
    Case const cases[] = {
        { "added by the shell", std::nullopt, "false", std::nullopt },
        { "given by the starter", "true", "true", "true" },
        { "given by the starter as the shell would", "false", "false", "false" },
    };
    int run = 0;
    for (auto const& c : cases) {
        for (bool named_program : { true, false }) {
            SCOPED_TRACE(std::string(c.title) + (named_program ? ", a named program" : ", the default handler"));
            if (c.starters_value)
                ::setenv("JSC_useJIT", *c.starters_value, 1);
            else
                ::unsetenv("JSC_useJIT");
            ::setenv("TOLVAN_STARTERS_VARIABLE", "kept", 1);
            // Made before the shell adds its variables, as the app's plugins are.
            auto const opener = shoji::system_link_opener(shoji::web_process_variable_names());
            shoji::add_web_process_variables();
            // The web process inherits the shell's own environment.
            ASSERT_NE(std::getenv("JSC_useJIT"), nullptr);
            EXPECT_STREQ(std::getenv("JSC_useJIT"), c.in_the_shell);

            auto environment = record_of_started_program(*opener, named_program, "run" + std::to_string(++run));
            ASSERT_TRUE(environment);
            EXPECT_NE(environment->find("\nTOLVAN_STARTERS_VARIABLE=kept\n"), std::string::npos) << *environment;
            if (c.seen_by_the_program)
                EXPECT_NE(environment->find("\nJSC_useJIT=" + *c.seen_by_the_program + "\n"), std::string::npos)
                    << *environment;
            else
                EXPECT_EQ(environment->find("\nJSC_useJIT="), std::string::npos) << *environment;
        }
    }
}

// A program that ignored SIGPIPE because the shell does would hang in a pipeline
// whose reader has gone, or lose its output without a word.
TEST_F(EnvironmentRecorder, AStartedProgramGetsTheDefaultActionOfSIGPIPE)
{
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    struct sigaction previous {};
    ASSERT_EQ(sigaction(SIGPIPE, &ignored, &previous), 0);
    auto const opener = shoji::system_link_opener({});
    int run = 0;
    for (bool named_program : { true, false }) {
        SCOPED_TRACE(named_program ? "a named program" : "the default handler");
        auto record = record_of_started_program(*opener, named_program, "signals" + std::to_string(++run));
        ASSERT_TRUE(record);
        auto const line = record->find("\nSigIgn:");
        ASSERT_NE(line, std::string::npos) << *record;
        auto const mask = std::stoull(record->substr(line + 8), nullptr, 16);
        EXPECT_EQ(mask & (1ull << (SIGPIPE - 1)), 0u) << record->substr(line);
    }
    sigaction(SIGPIPE, &previous, nullptr);
}

}
