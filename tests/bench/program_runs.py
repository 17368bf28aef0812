"""What the benchmarks that set the program beside the minimal WebKitGTK program
(build/tests/tools/minimal-webview) share: the two contenders, the copy of the pages
that the minimal program serves, a start until the title picture shows, and the
processes and peak memory of a run."""

import contextlib
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from game_facts import JQUERY_PATH, TITLE  # noqa: E402
from xsession import processes, wait_for  # noqa: E402

MINIMAL_TITLE = "minimal webview"
# How often a wait for a picture looks at the screen: the time it measures is known
# to within this, and a look costs the X server well under a millisecond.
POLL_SECONDS = 0.002


@contextlib.contextmanager
def served_pages(source, jquery):
    """A copy of the front-end folder with jQuery where the pages expect it, as the
    program's asset table holds them, for the minimal program to serve."""
    with tempfile.TemporaryDirectory() as pages:
        copy = os.path.join(pages, "src")
        shutil.copytree(source, copy)
        shutil.copy(jquery, os.path.join(copy, JQUERY_PATH))
        yield copy


def contenders(program, minimal, pages, policy):
    """(name, argv, window title) of the program and of the minimal program."""
    return [("program", [program], TITLE), ("minimal", [minimal, pages, policy], MINIMAL_TITLE)]


def start_until_title(session, argv, title, pictures, env=None):
    """Starts `argv` (in `env`, else the session's) and waits for its window to show
    the title picture (`pictures`, game_screen.GamePictures). Returns the session bus process
    it runs in, the window's client area and the seconds from the start to the first
    look at the screen that showed the picture."""
    started = time.monotonic()
    bus = session.start_program(argv, env=env)
    window = session.find_window(title, timeout=60)
    if not window:
        raise RuntimeError(argv[0] + " opened no window titled " + title + ":\n" + session.program_errors())
    area = session.client_geometry(window)
    if not wait_for(lambda: pictures.title_shown(session, area), 60, POLL_SECONDS):
        raise RuntimeError(argv[0] + " never showed the title page:\n" + session.program_errors())
    return bus, area, time.monotonic() - started


def close(session, bus, title):
    session.close_window(title)
    bus.wait(timeout=30)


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


def status_field(pid, name):
    """The value of field `name` in /proc/PID/status, or None."""
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(name + ":"):
                    return line.split()[1]
    except OSError:
        pass
    return None


def peak_kib(pid):
    return int(status_field(pid, "VmHWM") or 0)


def program_process(bus, argv):
    """The process of `argv[0]` below its session bus process."""
    return next(pid for pid in descendants(bus.pid) if comm(pid) == os.path.basename(argv[0])[:15])
