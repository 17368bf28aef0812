"""Runs the game under a private Xvfb with openbox, writes a screenshot of the
title screen once the title picture shows, and waits for the game to end.

    play-headless.py PROGRAM TITLE_PICTURE SCREENSHOT
"""

import os
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "program"))
from xsession import XSession, grid, open_image, pixels_match, wait_for  # noqa: E402

TITLE = "トルバン"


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
        reference = open_image(title_picture)
        points = grid(reference.width, reference.height, 100)

        def title_shown():
            shot = session.screenshot(area)
            return shot if pixels_match(shot, reference, points) >= 0.9 * len(points) else None

        shot = wait_for(title_shown, 60, 0.25)
        if shot:
            shot.save(screenshot)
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
