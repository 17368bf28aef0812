"""The screen's points that the tests and the benchmarks read straight from the X
server (screen_points.py) have the colours a screenshot shows there: over the real
program's title picture, on every point of a fine grid, and a point off the screen
is refused without ending the caller.

    screen_points_test.py PROGRAM SOURCE_FOLDER
"""

import sys
import unittest

from game_facts import TITLE
from game_screen import GameScreen
from pictures_shown import grid
from xsession import XSession, run_tests, wait_for

PROGRAM, SOURCE = sys.argv[1:3]


class ScreenPoints(unittest.TestCase):
    def test_points_read_from_the_server_match_a_screenshot(self):
        with XSession() as session:
            session.start_program([PROGRAM])
            screen = GameScreen(session, session.shown_window(TITLE), SOURCE)
            self.assertTrue(wait_for(screen.shows_title), "the title never showed:\n" + session.program_errors())
            x, y, width, height = screen.area()
            # Every 7 pixels, so that the rows and columns of points fall on many of the
            # picture's colours; the title picture stands still.
            points = [(x + dx, y + dy) for dx, dy in grid(width, height, 7)]
            shot = session.screenshot().convert("RGB")
            wrong = [(point, seen, shot.getpixel(point)) for point, seen in zip(points, session.colours(points))
                     if seen != shot.getpixel(point)]
            self.assertEqual(wrong[:3], [], "%d of %d points differ (point, read, screenshot)" % (len(wrong), len(points)))

            with self.assertRaises(ValueError):
                session.colours([(x, y), (shot.width, 0)])
            self.assertEqual(session.colours([(x, y)]), [shot.getpixel((x, y))])


if __name__ == "__main__":
    run_tests()
