"""The window shows only the app's own pages: command-shell (the real shell, its
link plugin's opener only recording) over tests/fixtures/command_page/window_rule.html,
one run a part. A link or a file dropped on the window from another program, a
window.open or a link for a new window, a download, and a page on the web that
the window is sent to leave the page where it is, open and start nothing, and
write no file; each refusal is one line on the error stream, whose failed write
ends nothing. A link for a new window to a web address goes to the link plugin's
opener instead, wherever on the page it is.

    window_rule_test.py COMMAND_SHELL LINK_DRAG_SOURCE OUTSIDE_PAGE
"""

import http.server
import json
import os
import subprocess
import sys
import threading
import time

from error_streams import UNWRITABLE_ERROR_STREAMS
from game_facts import TITLE
from session_test_case import SessionTestCase, last_with
from xsession import PATIENCE, json_lines, run_tests, wait_for

COMMAND_SHELL, DRAG_SOURCE, OUTSIDE_PAGE = (os.path.abspath(path) for path in sys.argv[1:4])
PAGE = "shoji://localhost/window_rule.html"
DRAG_SOURCE_TITLE = "link drag source"
DOWNLOADS = ("tolvan-download-asset.js", "tolvan-download-data.txt", "tolvan-download-blob.txt")
# Where the page's areas are in the client area (see window_rule.html), and a point
# clear of them to drop on.
OPEN_WINDOW_POINT = (150, 100)
NEW_WINDOW_LINK_POINT = (150, 300)
FINISH_POINT = (150, 500)
# The links for a new window beside them, with the addresses they hold.
NEW_WINDOW_LINKS = (
    ((450, 100), "https://example.com/capital"),
    ((450, 300), "https://example.com/shadowed"),
    ((450, 500), "https://example.com/area"),
)
DROP_POINT = (1000, 400)


class WebServer:
    """A server on 127.0.0.1 for what the test sends the window to: the outside page,
    an address to drop, a frame, and what the outside page tells (POST /visitor).
    Every other request it is sent is in `requested`, as "METHOD PATH"."""

    def __init__(self):
        self.requested = []
        self.told = []
        with open(OUTSIDE_PAGE, "rb") as page:
            outside = page.read()
        server = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                server.requested.append("GET " + self.path)
                body = outside if self.path == "/outside.html" else b"<!DOCTYPE html><title>dropped</title>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                length = int(self.headers.get("Content-Length", "0"))
                body = self.rfile.read(length)
                if self.path == "/visitor":
                    server.told.append(json.loads(body or b"null"))
                else:
                    server.requested.append("POST " + self.path)
                self.send_response(204)
                self.end_headers()

            def log_message(self, *args):
                pass

        self.http = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = "http://127.0.0.1:%d" % self.http.server_address[1]
        self.thread = threading.Thread(target=self.http.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.http.shutdown()
        self.http.server_close()


def refusals(errors):
    """The refusal lines among `errors`, in order."""
    return [line for line in errors.splitlines() if line.startswith("shoji: refused ")]


def openings(lines):
    """What the link plugin was asked to open, as said among the JSON `lines`, in order."""
    return [line["opening"] for line in lines if "opening" in line]


class Run:
    """One run of command-shell at one part of the page: its report (None when the
    page never reported), everything it printed, its error stream and its exit
    status."""

    def __init__(self, report, lines, errors, status):
        self.report = report
        self.lines = lines
        self.errors = errors
        self.status = status

    def page(self):
        if self.report is None:
            raise AssertionError("the page never reported:\n" + json.dumps(self.lines) + "\n" + self.errors)
        return self.report["page"]

    def refusals(self):
        return refusals(self.errors)

    def openings(self):
        return openings(self.lines)


class WindowRule(SessionTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.server = WebServer()
        # Where a download would go: the download folder the user's folder list names,
        # the home folder and the working folder.
        cls.downloads = cls.session.path("downloads")
        cls.work = cls.session.path("work")
        for folder in (cls.downloads, cls.work):
            os.makedirs(folder)
        with open(os.path.join(cls.session.env["XDG_CONFIG_HOME"], "user-dirs.dirs"), "w") as dirs:
            dirs.write('XDG_DOWNLOAD_DIR="%s"\n' % cls.downloads)
        cls.env = dict(cls.session.env, XDG_DOWNLOAD_DIR=cls.downloads, TOLVAN_OUTSIDE_URL=cls.server.url + "/outside.html")

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def run_part(self, part, act=None, gave_up=lambda: False, wrapper=()):
        """Runs the page's `part`, under `wrapper` (error_streams); `act(area)` is what
        the test does once the page is ready. Waits for the program to end after the
        page's report, or until `gave_up()` says no report is coming."""
        self.server.requested.clear()
        self.server.told.clear()
        argv = list(wrapper) + ["/bin/sh", "-c", 'cd "$0" && exec "$@"', self.work, COMMAND_SHELL, "window_rule.html?" + part]

        def act_when_ready(program):
            self.program = program
            self.wait_until_page_ready()
            window = self.session.shown_window(TITLE)
            if act:
                self.session.run(["xdotool", "windowmove", "--sync", window, "0", "0"])
                act(self.session.client_geometry(window))
        program, lines = self.run_program(argv, env=self.env, act=act_when_ready, given_up=gave_up)
        return Run(last_with(lines, "page"), lines, self.session.program_errors(), program.returncode)

    def wait_for_refusals(self, count):
        """Waits until the program has written `count` refusal lines."""
        self.assertTrue(wait_for(lambda: len(refusals(self.session.program_errors())) >= count),
                        self.session.program_errors())

    def click(self, area, point):
        self.session.click(area[0] + point[0], area[1] + point[1])

    def drag_link(self, area, address):
        """Drags `address` from another program's window onto the window at DROP_POINT."""
        out_path = self.session.path("drag-source.out")
        with open(out_path, "w") as out:
            source = subprocess.Popen([DRAG_SOURCE, address], env=self.session.env, stdout=out,
                                      stderr=subprocess.STDOUT, start_new_session=True)
        try:
            window = self.session.find_window(DRAG_SOURCE_TITLE)
            self.assertIsNotNone(window, "the drag source never showed")
            # Beside the window, which fills the screen's width but for 220 pixels.
            self.session.run(["xdotool", "windowmove", "--sync", window, "1710", "100"])
            x, y, width, height = self.session.client_geometry(window)
            start = (x + width // 2, y + height // 2)
            target = (area[0] + DROP_POINT[0], area[1] + DROP_POINT[1])
            self.session.move(*start)
            self.session.run(["xdotool", "mousedown", "1"])
            # Past the drag threshold, then across to the window and about on it, as a hand moves.
            steps = [(start[0] - 10 * i, start[1]) for i in range(1, 4)]
            steps += [(start[0] + (target[0] - start[0]) * i // 8, start[1] + (target[1] - start[1]) * i // 8)
                      for i in range(1, 9)]
            steps += [(target[0] + 10 * i, target[1]) for i in range(1, 4)]
            for point in steps:
                self.session.run(["xdotool", "mousemove", str(point[0]), str(point[1])])
                time.sleep(0.1)
            self.session.run(["xdotool", "mouseup", "1"])

            def said():
                with open(out_path) as out:
                    return out.read().split()
            self.assertTrue(wait_for(lambda: "end" in said()), "the drag never ended: %s" % said())
            self.assertIn("begin", said(), "no drag began")
            # The drop was not taken: what was dragged stays where it was.
            self.assertNotIn("delete", said())
        finally:
            source.terminate()
            source.wait(timeout=PATIENCE)

    def test_a_link_or_file_dropped_on_the_window_changes_nothing(self):
        dropped_file = self.session.path("dropped.html")
        with open(dropped_file, "w") as page:
            page.write("<!DOCTYPE html><title>dropped file</title>")

        def act(area):
            self.drag_link(area, self.server.url + "/dropped.html")
            self.drag_link(area, "file://" + dropped_file)
            self.click(area, FINISH_POINT)
        run = self.run_part("drop", act)

        self.assertEqual(self.server.requested, [], "a dropped link was loaded")
        self.assertEqual(run.page(), {"location": PAGE + "?drop", "dragEvents": []})
        self.assertEqual(run.report["opened"], [])

    def test_window_open_and_a_link_for_a_new_window_open_nothing(self):
        windows = []

        def act(area):
            self.click(area, OPEN_WINDOW_POINT)
            self.click(area, NEW_WINDOW_LINK_POINT)
            # A new window is refused where it would be made, with its line: once
            # both lines are written, no window of theirs is still to come.
            self.wait_for_refusals(2)
            pid = self.session.program_pid(self.program, COMMAND_SHELL)
            windows.extend(self.session.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)]).stdout.split())
            self.click(area, FINISH_POINT)
        run = self.run_part("new-windows", act)

        self.assertEqual(run.page(), {"location": PAGE + "?new-windows", "dragEvents": [], "windowOpen": "null"})
        self.assertEqual(run.report["opened"], [])
        self.assertEqual(len(windows), 1, "the program's windows: %s" % windows)
        self.assertEqual(run.refusals(), [
            'shoji: refused a new window for "https://example.com/popup"',
            'shoji: refused a new window for "%s?opened"' % PAGE,
        ])

    def test_links_for_a_new_window_to_web_addresses_go_to_the_opener(self):
        addresses = [address for _, address in NEW_WINDOW_LINKS]

        def act(area):
            for point, _ in NEW_WINDOW_LINKS:
                self.click(area, point)
            # Each click ends either at the opener or in a refused new window.
            wait_for(lambda: len(openings(json_lines(self.session.program_output())))
                     + len(refusals(self.session.program_errors())) >= len(addresses))
            self.click(area, FINISH_POINT)
        run = self.run_part("links", act)

        self.assertEqual(run.page(), {"location": PAGE + "?links", "dragEvents": []})
        self.assertEqual(run.refusals(), [])
        # Each open is its own task: they may be asked in any order.
        self.assertEqual(sorted(run.openings()), sorted(addresses))
        self.assertEqual(sorted(run.report["opened"]), sorted(addresses))

    def test_downloads_write_no_file(self):
        def act(area):
            # The page starts each download once the last has been refused.
            for count in range(1, 4):
                self.wait_for_refusals(count)
                self.click(area, FINISH_POINT)
        run = self.run_part("downloads", act)

        self.assertEqual(run.page()["location"], PAGE + "?downloads")
        written = [os.path.join(folder, name) for folder, _, names in os.walk(self.session.folder) for name in names
                   if name.startswith("tolvan-download")]
        self.assertEqual(written, [])
        self.assertEqual(os.listdir(self.downloads), [])
        self.assertEqual(os.listdir(self.work), [])
        self.assertEqual([name for name in os.listdir(self.session.env["HOME"]) if not name.startswith(".")], [])
        refused = run.refusals()
        self.assertEqual(len(refused), 3, run.errors)
        self.assertTrue(all(line.startswith("shoji: refused a download of ") for line in refused), refused)

    def test_addresses_that_give_no_response_leave_no_page_of_theirs(self):
        def act(area):
            # The page moves on once the failed navigation has been refused.
            self.wait_for_refusals(1)
            self.click(area, FINISH_POINT)
        run = self.run_part("elsewhere", act)

        # The page stayed through the failure, and the one it had moved on to came
        # again after about:blank.
        self.assertEqual(run.page(), {"location": PAGE + "?elsewhere&moved", "dragEvents": [], "again": True})
        self.assertEqual(run.refusals(), [
            'shoji: refused a navigation of the window\'s page to "shoji-ipc://localhost/?plugin%3Ashell%7Copen"',
            'shoji: refused a navigation of the window\'s page to "about:blank"',
        ])

    def test_a_refused_navigation_sends_no_request(self):
        for part, address in (("leak-get", "/evil.html?leak=secret"), ("leak-post", "/evil.html"),
                              ("leak-frame", "/evil.html?leak=secret")):
            with self.subTest(part):
                line = 'shoji: refused a navigation of the window\'s page to "%s%s"' % (self.server.url, address)

                # The run ends only once the navigation has been decided, at its action or later.
                def act(area):
                    self.assertTrue(wait_for(lambda: line in self.session.program_errors()),
                                    self.session.program_errors())
                    self.click(area, FINISH_POINT)
                run = self.run_part(part, act)

                self.assertEqual(run.page()["location"], PAGE + "?" + part)
                self.assertEqual(self.server.requested, [])
                self.assertEqual(run.refusals(), [line])

    def test_refusals_on_an_unwritable_error_stream_end_nothing(self):
        # A line for the record that cannot be written is dropped.
        for stream, wrapper in UNWRITABLE_ERROR_STREAMS.items():
            with self.subTest(stream):
                run = self.run_part("refusals", lambda area: self.click(area, OPEN_WINDOW_POINT), wrapper=wrapper)

                self.assertEqual(run.page(), {"location": PAGE + "?refusals", "dragEvents": [], "again": True})
                self.assertEqual(run.status, 0)

    def test_a_page_on_the_web_never_becomes_the_window_page_and_starts_nothing(self):
        arrived = []

        def gave_up():
            # A page that arrived has had its time to try.
            if not arrived and self.server.told:
                arrived.append(time.monotonic())
            return bool(arrived) and time.monotonic() - arrived[0] > 10

        def act(area):
            # The page reports once the navigation has been refused; a page on the web
            # that took the window's place has its time to try instead.
            wait_for(lambda: refusals(self.session.program_errors()) or self.server.told)
            if not self.server.told:
                self.click(area, FINISH_POINT)
        outside = self.server.url + "/outside.html"
        run = self.run_part("outside", act, gave_up)

        self.assertEqual([opening for opening in run.openings() if "outside" in opening], [],
                         "the page on the web had something opened")
        # Whatever it reached, it got no answer that only the app's pages get.
        for told in self.server.told:
            for channel in ("scheme", "channel"):
                for name, answer in told.get(channel, {}).items():
                    self.assertNotIn("ok", answer, "%s %s: %s" % (channel, name, told))
        self.assertEqual(self.server.told, [], "the page on the web became the window's page")
        self.assertIn("GET /frame.html", self.server.requested, "the page's frame did not load")
        self.assertEqual(run.page(), {"location": PAGE + "?outside", "dragEvents": []})
        self.assertEqual(run.refusals(), ['shoji: refused a navigation of the window\'s page to "%s"' % outside])


if __name__ == "__main__":
    run_tests()
