"""The real program under Xvfb: its window, the title screen, a click into stage 1,
and the end when the window is closed. (That the start sounds play is shown by
start_sound_test.py, which can watch the pages' audio elements.)

    game_test.py PROGRAM SOURCE_FOLDER

Skipped (status 77) until the game's pages are in SOURCE_FOLDER.
"""

import os
import sys
import unittest

from game_screen import TITLE, GameScreen
from xsession import XSession, wait_for

PROGRAM, SOURCE = sys.argv[1:3]
IDENTIFIER = "com.mirkal.tolvan"


class Game(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = XSession()
        # Command-line arguments change nothing.
        cls.program = cls.session.start_program([PROGRAM, "--ignored", "index.html"])
        cls.window = cls.session.find_window(TITLE, timeout=60)
        cls.screen = GameScreen(cls.session, cls.window, SOURCE)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def area(self):
        self.assertIsNotNone(self.window, "no window titled " + TITLE + ":\n" + self.session.program_errors())
        return self.screen.area()

    def test_1_the_window_has_the_inner_size_of_its_record(self):
        self.assertEqual(self.area()[2:], (1700, 810))

    def test_2_the_title_screen_shows_the_title_picture(self):
        self.area()
        self.assertTrue(wait_for(self.screen.shows_title, 30, 0.25),
                        "the title picture did not show")

    def test_3_a_click_on_the_title_leads_to_stage_1(self):
        self.area()
        shown = self.screen.click_title_into_stage_1()
        if not shown:
            self.session.screenshot().save(os.path.join(os.environ.get("TMPDIR", "/tmp"), "tolvan-stage1-missing.png"))
        self.assertTrue(shown, "stage 1's bedroom did not show:\n" + self.session.program_errors())
        self.assertFalse(self.screen.shows_title(0.5))

    def test_4_closing_the_window_ends_the_program_with_status_0(self):
        self.area()
        self.assertTrue(self.session.close_window(TITLE))
        self.assertEqual(self.program.wait(timeout=10), 0, self.session.program_errors())
        profile = os.path.join(self.session.env["XDG_DATA_HOME"], IDENTIFIER)
        self.assertTrue(os.path.isdir(profile))


if __name__ == "__main__":
    if not os.path.exists(os.path.join(SOURCE, "index.html")):
        print("skipped: the game's pages are not in " + SOURCE)
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
