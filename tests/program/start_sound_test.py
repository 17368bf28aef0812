"""The title's start sound begins before stage 1 replaces the title page: the real
shell (build/tests/tools/shell-probe) shows the game's own pages from the game's
files, and its test plugin reports what the pages' audio elements do. What the
sound server hears of the sounds (a few milliseconds of this one) is
sound_test.py's.

    start_sound_test.py SHELL_PROBE SOURCE_FOLDER JQUERY_FILE
"""

import sys
import unittest

from game_facts import JQUERY_PATH, TITLE_POINT
from game_screen import GameScreen
from shell_probe import TITLE, media, start_sounds
from xsession import XSession, wait_for, run_tests

PROBE, SOURCE, JQUERY = sys.argv[1:4]


def start_probe(session, page):
    session.start_program([PROBE, "--start", page, SOURCE, JQUERY_PATH + "=" + JQUERY])


# A sound element that ends in error could play none of its sources. (A source that
# fails on its own is passed over for the next one: the engine's own choice, on a
# busy machine sometimes begun before the shell has given the element its blob, may
# try the page scheme's address first.)
def sound_errors(session):
    return [m for m in media(session) if m["event"] == "error" and m["on"] in ("audio", "video")]


class StartSound(unittest.TestCase):
    def test_the_title_start_sound_begins_before_the_first_stage_replaces_the_page(self):
        with XSession(sound=True) as session:
            start_probe(session, "index.html")
            screen = GameScreen(session, session.shown_window(TITLE), SOURCE)
            screen.expect(screen.shows_title, "the title picture")
            screen.click(TITLE_POINT)
            self.assertTrue(wait_for(lambda: start_sounds(session, "/stage1.html", "playing")),
                            "stage 1 never started its sound:\n" + session.program_output())
            played = start_sounds(session, "/index.html", "playing")
            self.assertTrue(played, "the title page's start sound never began:\n" + session.program_output())
            self.assertEqual(played[0]["src"], "blob:")
            self.assertEqual(sound_errors(session), [])


if __name__ == "__main__":
    run_tests()
