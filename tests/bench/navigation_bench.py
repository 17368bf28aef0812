"""In-game navigation of the program against the minimal WebKitGTK program showing
the same pages (build/tests/tools/minimal-webview): a click on the title picture
until stage 1's bedroom is drawn, side by side in one Xvfb session, alternating
runs. What the program pays beyond the minimal one is mostly the shell's page
scripts, which it adds to every page, and the time its window holds the navigation
for the title's start sound. Not a test: it prints numbers and their figure lines
(figures.py; goal: at most 1.10 times the minimal program's; the hold has none).

    navigation_bench.py [--hold-times LIBRARY] PROGRAM MINIMAL SOURCE_FOLDER JQUERY_FILE [ROUNDS] [never|always]

The time runs from just before the click to the first look at the screen (every
2 ms) that shows the bedroom; each run starts the program anew and clicks a second
after the title shows, once the title page's click handler is bound. With LIBRARY
(build/tests/tools/hold-times.so) preloaded into the program, which it times the
window's holds with, it prints as well how long the window held the click's
navigation.
"""

import argparse
import os
import statistics
import time

from figures import figure
from program_runs import POLL_SECONDS, close, contenders, served_pages, start_until_title
from game_facts import TITLE_POINT  # on the path that program_runs sets
from game_screen import GamePictures
from xsession import XSession, wait_for


def hold_after(path, moment):
    """The length in seconds of the first hold that `path` records as begun after
    `moment`, or None."""
    if not os.path.exists(path):
        return None
    with open(path) as holds:
        for line in holds:
            start, end = (float(value) for value in line.split())
            if start >= moment:
                return end - start
    return None


def one_run(session, side, pictures):
    """The seconds from the click to stage 1 drawn, and the hold of its navigation."""
    _, argv, title, env, holds = side
    bus, area, _ = start_until_title(session, argv, title, pictures, env)
    x, y, _, _ = area
    # xdotool's synchronous move waits for the pointer to move: a pointer still resting
    # where the previous run clicked would hold the click back.
    session.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
    time.sleep(1.0)
    clicked = time.monotonic()
    session.click(x + TITLE_POINT[0], y + TITLE_POINT[1])
    if not wait_for(lambda: pictures.stage_shown(session, area, 1), 30, POLL_SECONDS):
        raise RuntimeError(argv[0] + " never showed stage 1 after the click:\n" + session.program_errors())
    drawn = time.monotonic() - clicked
    close(session, bus, title)
    return drawn, hold_after(holds, clicked) if holds else None


def sides_timed(session, program, minimal, pages, policy, hold_times):
    """(name, argv, window title, environment, holds file) of each contender: the
    program's holds are timed when `hold_times` is given."""
    sides = []
    for name, argv, title in contenders(program, minimal, pages, policy):
        env, holds = None, None
        if name == "program" and hold_times:
            holds = session.path("holds")
            env = dict(session.env, LD_PRELOAD=os.path.abspath(hold_times), TOLVAN_HOLD_TIMES=holds)
        sides.append((name, argv, title, env, holds))
    return sides


def print_times(label, times):
    print("%-30s median %6.1f ms   (%s)" % (label, statistics.median(times) * 1000,
                                          ", ".join("%.0f" % (t * 1000) for t in times)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--hold-times", metavar="LIBRARY")
    parser.add_argument("program")
    parser.add_argument("minimal")
    parser.add_argument("source")
    parser.add_argument("jquery")
    parser.add_argument("rounds", nargs="?", type=int, default=5)
    parser.add_argument("policy", nargs="?", choices=("never", "always"), default="never")
    arguments = parser.parse_args()
    pictures = GamePictures(arguments.source)
    runs = {"program": [], "minimal": []}
    holds = []
    with XSession(sound=True) as session, served_pages(arguments.source, arguments.jquery) as pages:
        sides = sides_timed(session, arguments.program, arguments.minimal, pages, arguments.policy,
                            arguments.hold_times)
        # Untimed: the first start in a fresh home builds GStreamer's and fontconfig's caches.
        for side in sides:
            one_run(session, side, pictures)
        for _ in range(arguments.rounds):
            for side in sides:
                drawn, hold = one_run(session, side, pictures)
                runs[side[0]].append(drawn)
                if side[4]:
                    if hold is None:
                        raise RuntimeError("the hold times recorded no hold of the click's navigation")
                    holds.append(hold)

    for name, times in runs.items():
        print_times(name + " click → stage 1 drawn:", times)
    if holds:
        print_times("program navigation hold:", holds)
    figure("navigation, title to stage 1", statistics.median(runs["program"]) / statistics.median(runs["minimal"]),
           "x the minimal program", at_most=1.10)
    if holds:
        figure("navigation hold, title to stage 1", statistics.median(holds) * 1000, "ms")


if __name__ == "__main__":
    main()
