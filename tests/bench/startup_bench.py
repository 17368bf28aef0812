"""Start-up time and peak memory of the program against a minimal WebKitGTK
program showing the same title page (build/tests/tools/minimal-webview), side by
side in one Xvfb session, alternating runs. Not a test: it prints numbers and their
figure lines (figures.py; goals: start-up and own-process peak memory each at most
1.10 times the minimal program's).

    startup_bench.py PROGRAM MINIMAL SOURCE_FOLDER JQUERY_FILE [ROUNDS] [never|always]

The minimal program serves a copy of SOURCE_FOLDER with jQuery where the pages
expect it, as the program's asset table holds them.

Launch → loaded is measured from the start of the process to the first look at the
screen (every 2 ms) that shows the title picture. Peak memory is VmHWM, read a
second after that, of the program's own process and of it with all its descendants
(WebKit's web and network processes).
"""

import statistics
import sys
import time

from figures import figure
from program_runs import close, contenders, descendants, peak_kib, program_process, served_pages, start_until_title
from game_screen import GamePictures  # on the path that program_runs sets
from xsession import XSession


def one_run(session, argv, title, pictures):
    bus, _, loaded = start_until_title(session, argv, title, pictures)
    time.sleep(1.0)
    program = program_process(bus, argv)
    own = peak_kib(program)
    every = own + sum(peak_kib(pid) for pid in descendants(program))
    close(session, bus, title)
    return loaded, own, every


def main():
    program, minimal, source, jquery = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    policy = sys.argv[6] if len(sys.argv) > 6 else "never"
    pictures = GamePictures(source)
    runs = {"program": [], "minimal": []}
    with XSession() as session, served_pages(source, jquery) as pages:
        sides = contenders(program, minimal, pages, policy)
        # Untimed: the first start in a fresh home builds GStreamer's and fontconfig's caches.
        for _, argv, title in sides:
            one_run(session, argv, title, pictures)
        for _ in range(rounds):
            for name, argv, title in sides:
                runs[name].append(one_run(session, argv, title, pictures))

    medians = {}
    for name, results in runs.items():
        medians[name] = [statistics.median(values) for values in zip(*results)]
        loaded, own, every = medians[name]
        print("%-8s launch → loaded %6.0f ms   own peak %6.1f MiB   with its processes %6.1f MiB"
              % (name, loaded * 1000, own / 1024, every / 1024))
    program_numbers, minimal_numbers = medians["program"], medians["minimal"]
    unit = "x the minimal program"
    figure("start-up", program_numbers[0] / minimal_numbers[0], unit, at_most=1.10)
    figure("own-process peak memory", program_numbers[1] / minimal_numbers[1], unit, at_most=1.10)
    figure("all-processes peak memory", program_numbers[2] / minimal_numbers[2], unit)


if __name__ == "__main__":
    main()
