"""Runs the game under a private Xvfb with openbox, writes a screenshot of the
title screen once the title picture shows, and waits for the game to end.

    play-headless.py PROGRAM TITLE_PICTURE SCREENSHOT
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "program"))
from game_facts import TITLE  # noqa: E402
from pictures_shown import marks, open_image, shows  # noqa: E402
from xsession import XSession, wait_for  # noqa: E402


def stop(signal_number, frame):
    raise KeyboardInterrupt


def main():
    program, title_picture, screenshot = sys.argv[1:4]
    # Ended from outside, the session still ends everything it started.
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    with XSession() as session:
        game = session.start_program([program])
        window = session.find_window(TITLE, timeout=60)
        if not window:
            print("The game's window did not appear.", file=sys.stderr)
            return game.poll() if game.poll() is not None else 1
        area = session.client_geometry(window)
        title = marks(open_image(title_picture))
        if wait_for(lambda: shows(session, area, title), 60, 0.25):
            session.screenshot(area).save(screenshot)
            print("The title screen is showing: " + screenshot + " (display " + session.display + ")")
        else:
            print("The title screen did not show within a minute.", file=sys.stderr)
        try:
            status = game.wait()
        except KeyboardInterrupt:
            status = 0
        return status


if __name__ == "__main__":
    sys.exit(main())
