"""In-game navigation of the program against the minimal WebKitGTK program showing
the same pages (build/tests/tools/minimal-webview): a click on the title picture
until stage 1's bedroom is drawn, side by side in one Xvfb session, alternating
runs. What the program pays beyond the minimal one is mostly the shell's page
scripts, which it adds to every page. Not a test: it prints numbers and their figure
line (figures.py; goal: at most 1.10 times the minimal program's).

    navigation_bench.py PROGRAM MINIMAL SOURCE_FOLDER JQUERY_FILE [ROUNDS] [never|always]

The time runs from just before the click to the first screenshot that shows the
bedroom; each run starts the program anew and clicks a second after the title shows,
once the title page's click handler is bound.
"""

import os
import statistics
import sys
import time

from figures import figure
from program_runs import close, contenders, served_pages, shows, start_until_title
from xsession import XSession, open_image, wait_for  # on the path that program_runs sets

# Where game_test.py clicks the title picture, and where the stage's background lies.
CLICK = (850, 400)
BEDROOM_OFFSET = (50, 0)


def one_run(session, argv, title, reference, bedroom):
    bus, area, _ = start_until_title(session, argv, title, reference)
    x, y, _, _ = area
    # xdotool's synchronous move waits for the pointer to move: a pointer still resting
    # where the previous run clicked would hold the click back.
    session.run(["xdotool", "mousemove", "--sync", str(x), str(y)])
    time.sleep(1.0)
    clicked = time.monotonic()
    session.click(x + CLICK[0], y + CLICK[1])
    if not wait_for(lambda: shows(session, area, bedroom, BEDROOM_OFFSET, 0.7, 80), 30, 0):
        raise RuntimeError(argv[0] + " never showed stage 1 after the click:\n" + session.program_errors())
    drawn = time.monotonic() - clicked
    close(session, bus, title)
    return drawn


def main():
    program, minimal, source, jquery = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    policy = sys.argv[6] if len(sys.argv) > 6 else "never"
    reference = open_image(os.path.join(source, "images", "Title.jpg"))
    bedroom = open_image(os.path.join(source, "images", "Kestrin", "BedRoom.jpg"))
    runs = {"program": [], "minimal": []}
    with XSession() as session, served_pages(source, jquery) as pages:
        sides = contenders(program, minimal, pages, policy)
        # Untimed: the first start in a fresh home builds GStreamer's and fontconfig's caches.
        for _, argv, title in sides:
            one_run(session, argv, title, reference, bedroom)
        for _ in range(rounds):
            for name, argv, title in sides:
                runs[name].append(one_run(session, argv, title, reference, bedroom))

    medians = {name: statistics.median(times) for name, times in runs.items()}
    for name, times in runs.items():
        print("%-8s click → stage 1 drawn: median %6.0f ms   (%s)"
              % (name, medians[name] * 1000, ", ".join("%.0f" % (t * 1000) for t in times)))
    figure("navigation, title to stage 1", medians["program"] / medians["minimal"], "x the minimal program",
           at_most=1.10)


if __name__ == "__main__":
    main()
