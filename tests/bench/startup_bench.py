"""Start-up time and peak memory of the program against a minimal WebKitGTK
program showing the same title page (build/tests/tools/minimal-webview), side by
side in one Xvfb session, alternating runs. Not a test: it prints numbers and the
ratios to the goals (start-up and own-process peak memory each at most 1.10 times
the minimal program's).

    startup_bench.py PROGRAM MINIMAL SOURCE_FOLDER JQUERY_FILE [ROUNDS] [never|always]

The minimal program serves a copy of SOURCE_FOLDER with jQuery where the pages
expect it, as the program's asset table holds them.

Launch → loaded is measured from the start of the process to the first screenshot
that shows the title picture. Peak memory is VmHWM, read a second after that, of the
program's own process and of it with all its descendants (WebKit's web and network
processes).
"""

import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from xsession import XSession, grid, open_image, pixels_match, processes, wait_for  # noqa: E402


def children_of(pid):
    return [process.pid for process in processes() if process.parent == pid]


def descendants(pid):
    every = []
    for child in children_of(pid):
        every.append(child)
        every.extend(descendants(child))
    return every


def comm(pid):
    with open("/proc/%d/comm" % pid) as name:
        return name.read().strip()


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def one_run(session, argv, title, reference):
    points = grid(reference.width, reference.height, 170)
    started = time.monotonic()
    bus = session.start_program(argv)
    window = session.find_window(title, timeout=60)
    area = session.client_geometry(window)

    def shown():
        shot = session.screenshot(area)
        return pixels_match(shot, reference, points) >= 0.9 * len(points)

    if not wait_for(shown, 60, 0.01):
        raise RuntimeError(argv[0] + " never showed the title page")
    loaded = time.monotonic() - started
    time.sleep(1.0)
    program = next(pid for pid in descendants(bus.pid) if comm(pid) == os.path.basename(argv[0])[:15])
    own = peak_kib(program)
    every = own + sum(peak_kib(pid) for pid in descendants(program))
    session.close_window(title)
    bus.wait(timeout=30)
    return loaded, own, every


def main():
    program, minimal, source, jquery = sys.argv[1:5]
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 5
    policy = sys.argv[6] if len(sys.argv) > 6 else "never"
    reference = open_image(os.path.join(source, "images", "Title.jpg"))
    runs = {"program": [], "minimal": []}
    with XSession() as session, tempfile.TemporaryDirectory() as pages:
        source = os.path.join(pages, "src")
        shutil.copytree(sys.argv[3], source)
        shutil.copy(jquery, os.path.join(source, "js", "jquery-2.1.4.min.js"))
        # Untimed: the first start in a fresh home builds GStreamer's and fontconfig's caches.
        one_run(session, [program], "トルバン", reference)
        one_run(session, [minimal, source, policy], "minimal webview", reference)
        for _ in range(rounds):
            runs["program"].append(one_run(session, [program], "トルバン", reference))
            runs["minimal"].append(one_run(session, [minimal, source, policy], "minimal webview", reference))

    medians = {}
    for name, results in runs.items():
        medians[name] = [statistics.median(values) for values in zip(*results)]
        loaded, own, every = medians[name]
        print("%-8s launch → loaded %6.0f ms   own peak %6.1f MiB   with its processes %6.1f MiB"
              % (name, loaded * 1000, own / 1024, every / 1024))
    program_numbers, minimal_numbers = medians["program"], medians["minimal"]
    print("start-up ratio %.3f (goal ≤ 1.10)" % (program_numbers[0] / minimal_numbers[0]))
    print("own-process peak memory ratio %.3f (goal ≤ 1.10)" % (program_numbers[1] / minimal_numbers[1]))
    print("all-processes peak memory ratio %.3f" % (program_numbers[2] / minimal_numbers[2]))


if __name__ == "__main__":
    main()
