"""How the real program ends: when it cannot run (no display, a profile folder that
cannot be created), when its window is closed, and when the system asks it to
quit, also during start-up; with and without a standard error stream, and with
one that takes no write while the libraries warn on it. Command-line arguments
change nothing.

    ends_test.py PROGRAM SOURCE_FOLDER
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import unittest

from error_streams import UNWRITABLE_ERROR_STREAMS
from game_facts import IDENTIFIER, TITLE
from game_screen import GameScreen
from xsession import PATIENCE, XSession, wait_for, run_tests

PROGRAM, SOURCE = sys.argv[1:3]
# A locale the C library lacks: GTK warns of it on standard error as it starts, in
# the program and in each web process.
MISSING_LOCALE = "xx_YY.UTF-8"
REPORT = re.compile(r"^thread 'main' panicked at (\S+):\d+:\d+:\n(.*)\n", re.S)


def under_gdb(*run):
    """The program under gdb, which prints its exit status at the end. `run` are the
    gdb commands that run it ("run" unless given)."""
    commands = [
        "set debuginfod enabled off",
        "set disable-randomization off",
        "set print thread-events off",
        "set print inferior-events off",
    ] + list(run or ["run"]) + ['printf "exit status %d\\n", $_exitcode']
    return ["gdb", "-q", "-nx", "-batch"] + [part for command in commands for part in ("-ex", command)] + ["--args", PROGRAM]


def run_without_display(arguments, data_home):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": data_home, "XDG_DATA_HOME": data_home,
           "NO_AT_BRIDGE": "1"}
    # With no display GTK stops before anything asks for a session bus.
    return subprocess.run([PROGRAM] + arguments, env=env, capture_output=True, text=True, timeout=PATIENCE)


def window_of(session, program):
    """The mapped window of the program that start_program started as `program`,
    found by its process, not by its title, which stays out of WM_NAME where the
    locale is not UTF-8; None once the program has ended without one."""
    def search():
        if program.poll() is not None:
            return "ended"
        pid = XSession.program_pid(program, PROGRAM, timeout=0)
        found = session.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)]).stdout.split() if pid else []
        return found[0] if found else None
    window = wait_for(search, interval=0.2)
    return None if window == "ended" else window


class Ends(unittest.TestCase):
    def test_no_display_gives_the_run_failure_report(self):
        with tempfile.TemporaryDirectory() as data_home:
            plain = run_without_display([], data_home)
            with_arguments = run_without_display(["--display", ":0", "index.html"], data_home)
            self.assertEqual(plain.returncode, 101)
            report = REPORT.match(plain.stderr)
            self.assertIsNotNone(report, plain.stderr)
            self.assertEqual(report.group(1), "src/lib.cpp")
            self.assertTrue(report.group(2).startswith("error while running shoji application: "), plain.stderr)
            # Nothing was shown, so no profile folder was made either.
            self.assertFalse(os.path.exists(os.path.join(data_home, IDENTIFIER)))
            self.assertEqual((with_arguments.returncode, with_arguments.stderr), (plain.returncode, plain.stderr))

    def test_a_profile_folder_that_cannot_be_made_gives_the_setup_failure_report(self):
        with XSession() as session:
            blocker = session.path("data", "a-file")
            with open(blocker, "w") as file:
                file.write("not a folder")
            env = dict(session.env, XDG_DATA_HOME=os.path.join(blocker, "below"))
            for error_stream in (True, False):
                with self.subTest(error_stream=error_stream):
                    program = session.start_program([PROGRAM], env=env, error_stream=error_stream)
                    self.assertEqual(program.wait(timeout=PATIENCE), 101)
                    errors = session.program_errors()
                    if error_stream:
                        self.assertRegex(errors, r"thread 'main' panicked at shell/src/gtk/\S+:\d+:\d+:\n"
                                                 r"Failed to setup app: cannot create the profile folder .*a-file/below/"
                                                 + re.escape(IDENTIFIER) + r": Not a directory \(os error 20\)\n")
                    else:
                        self.assertNotIn("panicked", errors)
                    self.assertIsNone(session.find_window(TITLE, timeout=0))

    def test_without_an_error_stream_descriptor_2_is_held_on_dev_null(self):
        with XSession() as session:
            program = session.start_program([PROGRAM], error_stream=False)
            self.assertIsNotNone(session.find_window(TITLE))
            pid = XSession.program_pid(program, PROGRAM)
            self.assertEqual(os.readlink("/proc/%d/fd/2" % pid), "/dev/null")
            self.assertTrue(session.close_window(TITLE))
            self.assertEqual(program.wait(timeout=PATIENCE), 0)

    def test_warnings_on_an_error_stream_that_takes_no_write_end_nothing(self):
        for stream, wrapper in UNWRITABLE_ERROR_STREAMS.items():
            with self.subTest(stream), XSession() as session:
                program = session.start_program(wrapper + [PROGRAM], env=dict(session.env, LC_ALL=MISSING_LOCALE))
                window = window_of(session, program)
                self.assertIsNotNone(window, "ended with %s" % program.poll())
                GameScreen(session, window, SOURCE).start_stage_1()
                self.assertTrue(session.close_window(TITLE))
                self.assertEqual(program.wait(timeout=PATIENCE), 0)

    def start_watched(self, session, watch):
        # A sanitized build's leak check cannot run in a process that gdb traces.
        return session.start_program(watch, env=dict(session.env, ASAN_OPTIONS="detect_leaks=0"))

    def skip_where_tracing_is_forbidden(self, session):
        # Where the system forbids tracing (a container that refuses ptrace, say)
        # the start cannot be stopped at its place: a limit of the machine, not a
        # fault of the program or of the checkout.
        if "Could not trace the inferior process" in session.program_errors():
            self.skipTest("gdb may not trace the program here:\n" + session.program_errors())

    def test_a_quit_signal_during_start_up_ends_the_program_normally(self):
        with XSession() as session:
            # The signal comes before the context is built, long before the shell
            # watches the quit signals itself.
            program = self.start_watched(session, under_gdb(
                "tbreak tolvan::build_context_on_thread", "run", "signal SIGTERM"))
            program.wait(timeout=120)
            self.skip_where_tracing_is_forbidden(session)
            output = session.program_output()
            # Ended by the loop, not by the signal, and before any window was shown.
            self.assertIn("exit status 0\n", output, output + session.program_errors())
            self.assertIsNone(session.find_window(TITLE, timeout=0))

    def test_a_quit_signal_ends_the_program_normally(self):
        with XSession() as session:
            for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                with self.subTest(signal.Signals(number).name):
                    program = session.start_program([PROGRAM])
                    self.assertIsNotNone(session.find_window(TITLE), session.program_errors())
                    os.kill(XSession.program_pid(program, PROGRAM), number)
                    self.assertEqual(program.wait(timeout=PATIENCE), 0, session.program_errors())
                    self.assertNotIn("panicked", session.program_errors())
                    # No process of the run (the web view's own among them) outlives it.
                    self.assertEqual(XSession.processes_outliving(program), [])


if __name__ == "__main__":
    run_tests()
