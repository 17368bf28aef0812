"""The real program under Xvfb, played as a player plays it: its window, the title
screen, a click into stage 1, the man dragged home, NEXT into stage 2 and from
there back to the title, and the end when the window is closed. (That the player
hears the sounds is shown by sound_test.py, which records them.)

    game_test.py PROGRAM SOURCE_FOLDER
"""

import os
import sys
import unittest

from game_facts import IDENTIFIER, TITLE
from game_screen import GameScreen
from xsession import PATIENCE, XSession, run_tests

PROGRAM, SOURCE = sys.argv[1:3]


class Game(unittest.TestCase):
    def test_a_player_plays_both_stages_and_closes_the_window(self):
        with XSession(sound=True) as session:
            # Command-line arguments change nothing.
            program = session.start_program([PROGRAM, "--ignored", "index.html"])
            screen = GameScreen(session, session.shown_window(TITLE), SOURCE)
            self.assertEqual(screen.area()[2:], (1700, 810), "the window's inner size is not its record's")

            screen.play_round()

            self.assertTrue(session.close_window(TITLE), "the window manager could not close the window")
            self.assertEqual(program.wait(timeout=PATIENCE), 0, "the program's status after its window closed:\n"
                             + session.program_errors())
            profile = os.path.join(session.env["XDG_DATA_HOME"], IDENTIFIER)
            self.assertTrue(os.path.isdir(profile), "no profile folder " + profile)


if __name__ == "__main__":
    run_tests()
