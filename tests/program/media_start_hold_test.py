"""The window holds its page's navigations while the page's media start, and nothing
but the page's own starts moves the hold: command-shell (the real shell) over
tests/fixtures/command_page/media_starts.html with the game's start sound, one run a
part. A page that stays where it was sent from keeps its sounds and its calls'
answers; a frame's calls are answered after one of them was cut off.

    media_start_hold_test.py COMMAND_SHELL
"""

import os
import sys

from game_facts import HOLD_RUN_OUT, TITLE, greeted
from session_test_case import SessionTestCase
from xsession import run_tests, wait_for

COMMAND_SHELL = os.path.abspath(sys.argv[1])
PAGE = "shoji://localhost/media_starts.html"


class MediaStartHold(SessionTestCase):
    def run_part(self, part, act=None):
        """The page's report, once the program has ended after it; `act()` is what the
        test does once the page is ready."""
        def act_when_ready(program):
            self.wait_until_page_ready()
            act()
        _, lines = self.run_program([COMMAND_SHELL, "media_starts.html?" + part], act=act and act_when_ready)
        return self.page_report(lines)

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
        for how in ("mailto", "scheme", "data", "host"):
            with self.subTest(how):
                def act():
                    seen = wait_for(lambda: "shoji: refused a navigation" in self.session.program_errors())
                    self.assertTrue(seen, self.session.program_errors())
                    window = self.session.shown_window(TITLE)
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
