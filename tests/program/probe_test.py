"""The real shell over fixture pages (build/tests/tools/shell-probe): what the pages
see of the window, the document-start scripts, autoplay, canvas reads and page
serving, and how the run ends: when the window is closed, on a quit signal (also
one that comes before the event loop runs), and at a fatal failure in a callback of
the event loop of each kind; malformed messages on the message channel, also with an
error stream that takes no write.

    probe_test.py SHELL_PROBE FIXTURE_FOLDER SOUNDS_FOLDER
"""

import os
import re
import signal
import subprocess
import sys

from error_streams import UNWRITABLE_ERROR_STREAMS
from session_test_case import SessionTestCase
from shell_probe import TITLE
from xsession import PATIENCE, XSession, json_lines, run_tests

PROBE, FIXTURE, SOUNDS = sys.argv[1:4]
IDENTIFIER = "com.mirkal.shell-probe"
PROBE_SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "shell_probe.cpp")
MALFORMED_LINE = "shoji: ignored a malformed message on the shojiIpc channel\n"
WRONG_KEY_LINE = 'shoji: dropped a call of "echo": it does not carry this run\'s invoke key\n'


def probe_line(marker):
    """The line of shell_probe.cpp marked "// @marker"."""
    with open(PROBE_SOURCE) as source:
        for number, line in enumerate(source, 1):
            if "// " + marker in line:
                return number
    raise LookupError(marker)


def events_seen(output):
    """The application events the probe's plugins printed: (event, plugin) in order."""
    return [(line["event"], line["plugin"]) for line in json_lines(output) if "event" in line]


def each_plugin(*events):
    """Every event reaching both plugins, in the plugins' list order."""
    return [(event, plugin) for event in events for plugin in ("probe", "probe2")]


def reported(lines):
    """What the lines report, the last line of a name counting."""
    found = {}
    for line in lines:
        found.update(line)
    return found


class ShellProbe(SessionTestCase):
    """One run over the fixture page: once the page has reported all it saw, its
    window is closed; each test looks at one part of what the run left."""

    shares_one_run = True
    sound = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        program = cls.session.start_program([PROBE, FIXTURE, "sounds=" + SOUNDS])
        cls.done = bool(cls.session.wait_for_output(lambda lines: "done" in reported(lines), program))
        # A program that ended has no window left to close.
        cls.closed = program.poll() is None and cls.session.close_window(TITLE)
        try:
            cls.status = program.wait(timeout=PATIENCE)
        except subprocess.TimeoutExpired:
            cls.status = None
        cls.output = cls.session.program_output()
        cls.reports = reported(json_lines(cls.output))

    def report(self, name):
        # A check that never settles leaves out its own report, and the page's "done".
        self.assertIn(name, self.reports, "no report of %s; the page %s:\n%s%s" % (
            name, "finished" if self.done else "never finished", self.output, self.session.program_errors()))
        return self.reports[name]

    def test_plugins_are_set_up_in_order_with_their_settings(self):
        lines = json_lines(self.output)
        setups = [line for line in lines if "setup" in line]
        self.assertEqual(setups, [{"setup": "probe", "settings": {"greeting": "hello"}},
                                  {"setup": "probe2", "settings": None}])
        self.assertIn({"asset_setup": True}, lines)

    def test_inner_size_is_the_window_records(self):
        self.assertEqual(self.report("size"), {"innerWidth": 1700, "innerHeight": 810})

    def test_document_start_scripts_run_first_and_in_order(self):
        scripts = self.report("scripts")
        # Plugins' scripts in list order, then the global scripts, then the page's own.
        self.assertEqual(scripts["order"], ["probe", "probe2", "global1", "global2", "page"])
        seen = scripts["seen"]
        # By the first plugin script the page-side definitions, the command-call script,
        # labels and core script have run, and the global page API has not.
        self.assertEqual(seen["internal"], "object")
        self.assertEqual(seen["invoke"], "function")
        self.assertEqual(seen["labels"], {"currentWindow": {"label": "main"},
                                          "currentWebview": {"windowLabel": "main", "label": "main"}})
        self.assertEqual(seen["core"], "function")
        self.assertEqual(seen["pageApi"], "undefined")
        # Wrapped in a function of its own: its variables stay inside.
        self.assertEqual(scripts["leaked"], "undefined")
        self.assertTrue(seen["thisIsWindow"])
        self.assertFalse(scripts["internalEnumerable"])

    def test_frames_get_the_scripts_too(self):
        frame = self.report("frame")
        self.assertEqual(frame["frameOrder"], ["probe", "probe2", "global1", "global2", "page"])
        self.assertEqual(frame["frameLabels"]["currentWindow"], {"label": "main"})

    def test_sounds_from_the_page_scheme_play_without_a_gesture(self):
        for name in ("autoplay", "autoplayTyped"):
            with self.subTest(name):
                result = self.report(name)
                self.assertNotIn("error", result)
                self.assertNotIn("rejected", result)
                self.assertTrue(result.get("played"))
                self.assertTrue(result.get("ended"), result)

    def test_a_sound_starts_its_pipeline_only_when_played_or_preloaded(self):
        # Its bytes wait in a blob; the element has read nothing of them.
        self.assertEqual(self.report("idle"), {"readyState": 0, "currentSrc": "blob:", "error": None})
        # Paused at its start, as its page asked it to preload.
        self.assertEqual(self.report("preloaded"), {"ready": True, "paused": True, "currentTime": 0, "currentSrc": "blob:"})

    def test_a_same_origin_picture_can_be_read_back_from_a_canvas(self):
        self.assertEqual(self.report("canvas"), {"readable": True, "pixel": [10, 200, 30, 255]})

    def test_page_requests_as_the_engine_receives_them(self):
        served = {entry["path"]: entry for entry in self.report("serving")}
        expected = [
            ("/probe.html", 200, "text/html", "<!DOCTYPE html>"),
            ("/probe", 200, "text/html", "<!DOCTYPE html>"),
            ("/probe.js", 200, "text/javascript", "// Checks"),
            ("/style.css", 200, "text/css", "body {"),
            ("/picture.png", 200, "image/png", "\ufffdPNG"),
            ("/sounds/GameStart.ogg", 200, "audio/ogg", "OggS"),
            ("/sounds/GameStart.mp3", 200, "audio/mpeg", ""),
            ("/sub", 200, "text/html", "<!DOCTYPE html><html><head>"),
            # No "/index.html" in the fixture: the last fallback misses too.
            ("/", 404, "text/plain", "asset not found: /index.html"),
            ("/missing/key.txt", 404, "text/plain", "asset not found: /missing/key.txt"),
            # The engine resolves dot segments before the request reaches the shell.
            ("/../../../etc/hostname", 404, "text/plain", "asset not found: /etc/hostname"),
            ("/%2e%2e/etc/hostname", 404, "text/plain", "asset not found: /etc/hostname"),
        ]
        for path, status, content_type, start in expected:
            with self.subTest(path):
                entry = served[path]
                self.assertEqual(entry["status"], status, entry)
                self.assertEqual(entry["type"].split(";")[0], content_type, entry)
                self.assertTrue(entry["start"].startswith(start), entry)
                self.assertIsNone(entry["csp"])
                if status == 200:
                    self.assertEqual(entry["origin"], "shoji://localhost")

    def test_the_file_system_is_out_of_reach(self):
        self.assertEqual(self.report("fileFetch"), {"fetched": False})

    def test_a_command_call_dropped_unanswered_still_ends_with_an_error(self):
        self.assertEqual(self.report("droppedCall"), {"rejected": True})
        self.assertIn(WRONG_KEY_LINE, self.session.program_errors())

    def test_closing_the_window_ends_the_process_with_status_0(self):
        self.assertTrue(self.done, "the fixture page never finished:\n" + self.output + self.session.program_errors())
        self.assertTrue(self.closed, "the window manager could not close the window")
        self.assertEqual(self.status, 0, self.session.program_errors())
        lines = json_lines(self.output)
        self.assertEqual(events_seen(self.output), each_plugin("ready", "exit_requested", "exit"))
        # build_and_run_app ended the process itself; its caller never went on.
        self.assertFalse(any("returned" in line for line in lines))
        profile = os.path.join(self.session.env["XDG_DATA_HOME"], IDENTIFIER)
        self.assertTrue(os.path.isdir(profile))
        self.assertEqual(os.stat(profile).st_mode & 0o777, 0o700)


class ShellProbeEnds(SessionTestCase):
    """Runs of their own, one after another in one X session."""

    def start(self, *options):
        return self.session.start_program([PROBE] + list(options) + [FIXTURE])

    def assert_nothing_left(self, program):
        """No process of the run (the web view's own among them) outlives it."""
        self.assertEqual(XSession.processes_outliving(program), [])

    def assert_one_report(self, program, marker, message):
        """The run ends with status 101 and the one report of the failure at the line
        marked `marker`, which travelled: no abort line."""
        self.assertEqual(program.wait(timeout=PATIENCE), 101, self.session.program_errors())
        errors = self.session.program_errors()
        self.assertRegex(errors, r"(^|\n)thread 'main' panicked at tests/program/shell_probe\.cpp:%d:\d+:\n%s\n"
                         % (probe_line(marker), re.escape(message)))
        self.assertNotIn("fatal runtime error", errors)
        self.assertEqual(len(re.findall("panicked at", errors)), 1, errors)

    def test_a_fatal_failure_inside_the_loop_gives_its_report_and_status_101(self):
        # The ready event comes from the loop's first idle, the exit request from the
        # window's destroy handler, the exit event after the loop.
        for event in ("ready", "exit_requested", "exit"):
            with self.subTest(event):
                program = self.start("--fail-at", event)
                if event != "ready":
                    self.assertIsNotNone(self.session.find_window(TITLE), self.session.program_errors())
                    self.assertTrue(self.session.close_window(TITLE))
                self.assert_one_report(program, "@event-failure", "the probe plugin fails at " + event)
                # The failure ends the event's round at the failing plugin; no later event comes.
                self.assertEqual(events_seen(self.session.program_output())[-1], (event, "probe"))
                self.assert_nothing_left(program)

    def test_a_fatal_failure_in_each_kind_of_callback_travels_out_of_the_loop(self):
        # A request of the page scheme, of a plugin's scheme and of the command scheme,
        # a call on the message channel, and a task that a worker thread hands to the
        # main thread.
        cases = [
            ("ends.html?page", "@page-failure", "the probe's asset source fails"),
            ("ends.html?scheme", "@scheme-failure", "the probe's scheme handler fails"),
            ("ends.html?command", "@command-failure", "the probe's command fails"),
            ("channel.html?fail", "@command-failure", "the probe's command fails"),
            ("ends.html?task", "@task-failure", "the probe's main-thread task fails"),
        ]
        for page, marker, message in cases:
            with self.subTest(page):
                program = self.start("--start", page)
                self.assert_one_report(program, marker, message)
                self.assert_nothing_left(program)

    def test_malformed_messages_on_the_channel_change_nothing_whatever_the_error_stream(self):
        streams = [("captured", [])] + list(UNWRITABLE_ERROR_STREAMS.items())
        for stream, wrapper in streams:
            with self.subTest(stream):
                program = self.session.start_program(wrapper + [PROBE, "--start", "channel.html?answer", FIXTURE])
                # Each of the two reports comes by a request of its own, in either order.
                self.session.wait_for_output(lambda lines: {"answered", "schemeBlocked"} <= reported(lines).keys(),
                                             program)
                reports = reported(json_lines(self.session.program_output()))
                self.assertIsNone(program.poll(), self.session.program_errors())
                # The page's calls went over the channel: the command scheme was out of its reach.
                self.assertEqual(reports.get("schemeBlocked"), True)
                self.assertEqual(reports.get("answered"), {"said": "still answered"})
                if stream == "captured":
                    errors = self.session.program_errors()
                    self.assertEqual(errors.count(MALFORMED_LINE), 8, errors)
                    self.assertEqual(errors.count(WRONG_KEY_LINE), 1, errors)
                self.assertTrue(self.session.close_window(TITLE))
                self.assertEqual(program.wait(timeout=PATIENCE), 0, self.session.program_errors())

    def test_a_quit_signal_before_the_loop_runs_ends_the_run_normally(self):
        # "start": before the shell has the builder; "setup": in a plugin's setup,
        # inside the shell's build. The runtime holds the signal for the loop in both.
        for when in ("start", "setup"):
            with self.subTest(when):
                program = self.start("--quit-at", when)
                self.assertEqual(program.wait(timeout=PATIENCE), 0, self.session.program_errors())
                output = self.session.program_output()
                self.assertEqual(events_seen(output), each_plugin("exit"))
                self.assertFalse(any("returned" in line for line in json_lines(output)))
                self.assertNotIn("panicked", self.session.program_errors())
                self.assert_nothing_left(program)

    def test_a_quit_signal_with_two_windows_open_ends_like_the_last_window_closing(self):
        program = self.start("--windows", "2")
        for title in (TITLE, TITLE + " 2"):
            self.assertIsNotNone(self.session.find_window(title), self.session.program_errors())
        os.kill(XSession.program_pid(program, PROBE), signal.SIGTERM)
        self.assertEqual(program.wait(timeout=PATIENCE), 0, self.session.program_errors())
        # No exit request, which a handler could refuse: the exit event, to both plugins.
        self.assertEqual(events_seen(self.session.program_output()), each_plugin("ready", "exit"))
        self.assert_nothing_left(program)


if __name__ == "__main__":
    run_tests()
