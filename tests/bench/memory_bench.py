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
from program_runs import descendants
from xsession import XSession, grid, open_image, pixels_match, wait_for  # on the path that program_runs sets

HERE = os.path.dirname(os.path.abspath(__file__))

SOURCE = os.path.join(HERE, "..", "..", "src")
TITLE = "トルバン"
GOAL = 1.10

# Where each stage's man stands at the start and where he belongs, and a point on
# him (his picture's middle, opaque and clear of the futon) to grab him by.
STAGES = {
    "stage 1": {"background": "images/Kestrin/BedRoom.jpg", "start": (450, 330), "home": (550, 80), "grab": (128, 150)},
    "stage 2": {"background": "images/KestrinReal/BedRoom.jpg", "start": (520, 230), "home": (600, 70), "grab": (151, 180)},
}
BACKGROUND_LEFT = 50  # the stage's background is drawn 50 pixels from the canvas's left
TITLE_POINT = (850, 400)
NEXT_BUTTON = (744, 366, 956, 434)  # the opaque part of the NEXT picture


def status_field(pid, name):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith(name + ":"):
                    return line.split()[1]
    except OSError:
        pass
    return None


def web_processes(root):
    return [pid for pid in descendants(root) if (status_field(pid, "Name") or "").startswith("WebKitWebProc")]


class Player:
    def __init__(self, session, window):
        self.session = session
        self.x, self.y, _, _ = session.client_geometry(window)
        self.pointer = None
        self.title = open_image(os.path.join(SOURCE, "images", "Title.jpg"))
        self.backgrounds = {name: open_image(os.path.join(SOURCE, stage["background"])) for name, stage in STAGES.items()}
        next_picture = open_image(os.path.join(SOURCE, "images", "Next.png")).convert("RGBA")
        left, top, right, bottom = NEXT_BUTTON
        self.next_picture = next_picture
        self.next_points = [(x, y) for x in range(left, right, 6) for y in range(top, bottom, 6)
                            if next_picture.getpixel((x, y))[3] == 255]

    def shows(self, picture, offset, share, points=None):
        points = points or grid(picture.width, picture.height, 80)
        shot = self.session.screenshot((self.x, self.y, 1700, 800))
        return pixels_match(shot, picture, points, offset) >= share * len(points)

    def title_shows(self):
        return self.shows(self.title, (0, 0), 0.9)

    def stage_shows(self, name):
        return self.shows(self.backgrounds[name], (BACKGROUND_LEFT, 0), 0.7)

    def next_shows(self):
        return self.shows(self.next_picture, (0, 0), 0.9, self.next_points)

    def xdotool(self, *steps):
        self.session.run(["xdotool"] + [str(step) for step in steps])

    def move(self, point):
        # xdotool's --sync waits for the pointer to move, which it never does when it
        # already stands there.
        if point != self.pointer:
            self.xdotool("mousemove", "--sync", self.x + point[0], self.y + point[1])
            self.pointer = point

    def click(self, point):
        self.move(point)
        self.xdotool("click", "1")

    def expect(self, condition, timeout, what):
        if not wait_for(condition, timeout, 0.1):
            path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "tolvan-memory-bench.png")
            self.session.screenshot().save(path)
            raise RuntimeError("%s did not show (screen in %s):\n%s" % (what, path, self.session.program_errors()))

    def click_until(self, point, shown, still_before, what):
        """Clicks `point` until `shown`; a click that lands before the page has bound
        its handler is lost, as it would be for a player, so click again while the
        screen still shows what it showed before."""
        for _ in range(5):
            self.click(point)
            if wait_for(shown, 5, 0.1):
                return
            if not still_before():
                break
        self.expect(shown, 20, what)

    def drag_home(self, name):
        stage = STAGES[name]
        grab = (stage["start"][0] + stage["grab"][0], stage["start"][1] + stage["grab"][1])
        drop = (stage["home"][0] + stage["grab"][0], stage["home"][1] + stage["grab"][1])
        self.move(grab)
        self.xdotool("mousedown", "1")
        # A hand moves in steps, not in one jump.
        for step in range(1, 6):
            self.move(tuple(grab[i] + (drop[i] - grab[i]) * step // 5 for i in range(2)))
            time.sleep(0.02)
        self.xdotool("mouseup", "1")
        # He slides home within a second; then NEXT shows.
        self.expect(self.next_shows, 10, "NEXT after the drag in " + name)

    def play_once(self):
        self.expect(self.title_shows, 30, "the title")
        self.click_until(TITLE_POINT, lambda: self.stage_shows("stage 1"), self.title_shows, "stage 1")
        self.drag_home("stage 1")
        center = ((NEXT_BUTTON[0] + NEXT_BUTTON[2]) // 2, (NEXT_BUTTON[1] + NEXT_BUTTON[3]) // 2)
        self.click_until(center, lambda: self.stage_shows("stage 2") and not self.next_shows(), self.next_shows,
                         "stage 2")
        self.drag_home("stage 2")
        self.click_until(center, self.title_shows, self.next_shows, "the title after stage 2")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cycles", type=int, default=30)
    parser.add_argument("program")
    arguments = parser.parse_args()
    if arguments.cycles < 3:
        parser.error("--cycles must be at least 3: the ratio is taken against the third")

    resident = []
    with XSession() as session:
        bus = session.start_program([arguments.program])
        window = session.find_window(TITLE, timeout=60)
        if not window:
            raise RuntimeError("no window titled " + TITLE + ":\n" + session.program_errors())
        player = Player(session, window)
        for cycle in range(1, arguments.cycles + 1):
            started = time.monotonic()
            player.play_once()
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
