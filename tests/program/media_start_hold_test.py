"""The window holds its page's navigations while the page's media start, and nothing
but the page's own starts moves the hold: command-shell (the real shell) over
tests/fixtures/command_page/media_starts.html with the game's start sound, one run a
part. A page that stays where it was sent from keeps its sounds and its calls'
answers; a frame's calls are answered after one of them was cut off.

    media_start_hold_test.py COMMAND_SHELL
"""

import os
import signal
import sys
import unittest

from game_screen import TITLE
from xsession import PATIENCE, XSession, json_lines, wait_for, run_tests

COMMAND_SHELL = os.path.abspath(sys.argv[1])
PAGE = "shoji://localhost/media_starts.html"
HOLD_RUN_OUT = "the page's media had not started after 5000 ms; its navigation goes on\n"


def greeted(name):
    return {"ok": "Hello, %s! You've been greeted from C++!" % name}


class MediaStartHold(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession()

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def run_part(self, part, act=None):
        """The page's report, once the program has ended after it; `act()` is what the
        test does once the page is ready."""
        program = self.session.start_program([COMMAND_SHELL, "media_starts.html?" + part])
        try:
            if act:
                ready = wait_for(lambda: {"note": "ready"} in json_lines(self.session.program_output()))
                self.assertTrue(ready, "the page never got ready:\n" + self.session.program_errors())
                act()
            wait_for(lambda: program.poll() is not None)
        finally:
            if program.poll() is None:
                os.killpg(program.pid, signal.SIGTERM)
                program.wait(timeout=PATIENCE)
        reports = [line["page"] for line in json_lines(self.session.program_output()) if "page" in line]
        self.assertTrue(reports, "the page never reported:\n" + self.session.program_errors())
        return reports[-1]

    def test_a_frame_moves_no_hold_of_its_page(self):
        # A frame ends starts without end while the page's own start never ends: the
        # page leaves only once the hold has run out.
        self.assertEqual(self.run_part("flood"), {"landed": True})
        self.assertIn(HOLD_RUN_OUT, self.session.program_errors())

    def test_a_frame_takes_no_sound_from_its_page(self):
        # One frame tells of a start and reloads itself again and again; another's
        # navigation is held while the page plays.
        for part, plays in (("frame-reloads", ["playing"] * 3), ("frame-moves", ["playing"])):
            with self.subTest(part):
                self.assertEqual(self.run_part(part), {"plays": plays})

    def test_a_page_that_stays_plays_again(self):
        for how in ("mailto", "scheme", "data", "command"):
            with self.subTest(how):
                def act():
                    seen = wait_for(lambda: "shoji: refused a navigation" in self.session.program_errors())
                    self.assertTrue(seen, self.session.program_errors())
                    window = self.session.find_window(TITLE)
                    self.assertIsNotNone(window, "no window titled " + TITLE)
                    x, y, width, height = self.session.client_geometry(window)
                    self.session.click(x + width // 2, y + height // 2)
                self.assertEqual(self.run_part("stays&" + how, act),
                                 {"first": "playing", "second": "playing", "location": PAGE + "?stays&" + how})

    def test_calls_of_a_page_that_stays_are_answered(self):
        page = self.run_part("calls")
        self.assertEqual(page, {"calls": [{"ok": "calls-%d" % i} for i in (1, 2, 3)], "location": PAGE + "?calls"})

    def test_a_frame_whose_first_call_was_cut_off_is_answered_again(self):
        first, second, third = self.run_part("frame-stopped")["frame"]
        # The first call may have been cut off, and then is left to the message channel.
        self.assertIn(first, (greeted("frame-1"), {"unanswered": True}))
        self.assertEqual([second, third], [greeted("frame-2"), greeted("frame-3")])


if __name__ == "__main__":
    run_tests()
