"""The web process's memory over a long play: the real program under Xvfb, played
through CYCLES rounds of the game as a player would (title → stage 1 → drag the man
home → NEXT → stage 2 → drag him home → NEXT → title), with real clicks and drags
(xdotool), each step waiting on what the screen shows. After each round it prints
the resident memory (VmRSS) of the program's web process (WebKitWebProcess, with
any other web process of the program added), then the ratio of the last round's to
the third's. Not a test: it prints numbers. Goal: the ratio at most 1.10 over 30
rounds.

    memory_bench.py [--cycles N] PROGRAM

The pictures it looks for on the screen come from the repository's src/ folder.
"""

import argparse
import os
import time

from figures import figure
from program_runs import descendants, status_field
from game_facts import TITLE, WEB_PROCESS_NAME  # on the path that program_runs sets
from game_screen import GameScreen
from xsession import XSession

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
GOAL = 1.10


def web_processes(root):
    return [pid for pid in descendants(root) if (status_field(pid, "Name") or "").startswith(WEB_PROCESS_NAME)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cycles", type=int, default=30)
    parser.add_argument("program")
    arguments = parser.parse_args()
    if arguments.cycles < 3:
        parser.error("--cycles must be at least 3: the ratio is taken against the third")

    resident = []
    with XSession(sound=True) as session:
        bus = session.start_program([arguments.program])
        window = session.find_window(TITLE, timeout=60)
        if not window:
            raise RuntimeError("no window titled " + TITLE + ":\n" + session.program_errors())
        screen = GameScreen(session, window, SOURCE)
        for cycle in range(1, arguments.cycles + 1):
            started = time.monotonic()
            screen.play_round()
            # A moment on the title, as the page settles after loading.
            time.sleep(1.0)
            pids = web_processes(bus.pid)
            kib = sum(int(status_field(pid, "VmRSS") or 0) for pid in pids)
            resident.append(kib)
            print("cycle %3d  web process RSS %7.1f MiB  (%d process%s, %.1f s)"
                  % (cycle, kib / 1024, len(pids), "" if len(pids) == 1 else "es", time.monotonic() - started),
                  flush=True)
        session.close_window(TITLE)
        bus.wait(timeout=30)

    ratio = resident[-1] / resident[2]
    print("memory: last/third = %.3f (goal <= %.2f)" % (ratio, GOAL))
    figure("web process memory, last cycle / third", ratio, "x the third cycle", at_most=GOAL)


if __name__ == "__main__":
    main()
