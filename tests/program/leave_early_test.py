"""Pages that leave as early as they can, again and again: the real shell
(build/tests/tools/shell-probe) shows the game's own pages, each given a few lines
that leave it early, round after round: the title picture is clicked, and stage 1
goes back to the title, at once or a moment after the page is ready (the title's
click listener bound, the stage's start sound asked for), while the shell fetches
the page's sounds and starts their pipelines. Torn down while it starts, a pipeline
can hang the web process; here none does, and every page starts its start sound
before it goes. After the last round a player's click on the title still opens
stage 1, whose start sound plays to its end while its time bar runs. A page that
tells the window of a start and never of its end still leaves, once the window's
hold has run out.

    leave_early_test.py SHELL_PROBE SOURCE_FOLDER JQUERY_FILE
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

from game_facts import HOLD_RUN_OUT, JQUERY_PATH, TITLE_POINT
from game_screen import GameScreen
from shell_probe import TITLE, start_sounds
from xsession import XSession, run_tests, wait_for

PROBE, SOURCE, JQUERY = sys.argv[1:4]
ROUNDS = 50
# Rounds that stop for this long are taken for a hang.
STALL_SECONDS = 60

# Added to the end of the pages' bodies, so that it runs after the game's own
# document-ready handlers. The pages count the title's loads in the window's session
# storage; the rounds end on the title's load ROUNDS + 1, which waits for a player.
# The wait (in milliseconds) varies from round to round.
LEAVING = """<script>
$(function () {
    var waits = [0, 5, 15, 30, 50, 80, 120, 170, 250, 400];
    var loads = Number(sessionStorage.getItem("titleLoads") || 0);
    if (%(title)s) sessionStorage.setItem("titleLoads", ++loads);
    if (loads > %(rounds)d) return;
    setTimeout(function () { %(leave)s; }, waits[(loads * %(step)d) %% waits.length]);
});
</script>
</body>"""
PAGES = {
    "index.html": {"title": "true", "leave": 'document.getElementById("title").click()', "step": 1},
    "stage1.html": {"title": "false", "leave": 'location.href = "index.html"', "step": 3},
}


def leaving_pages(folder):
    """A copy of the game's pages in `folder`, the title and stage 1 made to leave
    early."""
    pages = os.path.join(folder, "src")
    shutil.copytree(SOURCE, pages)
    for name, parts in PAGES.items():
        path = os.path.join(pages, name)
        with open(path, encoding="utf-8") as page:
            text = page.read()
        with open(path, "w", encoding="utf-8") as page:
            page.write(text.replace("</body>", LEAVING % dict(parts, rounds=ROUNDS), 1))
    return pages


def stages_started(session, count):
    """How many stage pages have started their sound, once `count` have or once none
    more has for STALL_SECONDS."""
    started, since = 0, time.monotonic()
    while started < count and time.monotonic() - since < STALL_SECONDS:
        time.sleep(0.5)
        now = len(start_sounds(session, "/stage1.html", "playing"))
        if now > started:
            started, since = now, time.monotonic()
    return started


class LeavingEarly(unittest.TestCase):
    def test_pages_left_while_their_sounds_start_leave_the_game_playing(self):
        with XSession(sound=True) as session, tempfile.TemporaryDirectory() as folder:
            session.start_program([PROBE, "--start", "index.html", leaving_pages(folder),
                                   JQUERY_PATH + "=" + JQUERY])
            screen = GameScreen(session, session.shown_window(TITLE), SOURCE)

            started = stages_started(session, ROUNDS)
            self.assertEqual(started, ROUNDS, "the rounds stopped:\n" + session.program_output()[-3000:]
                             + session.program_errors())
            screen.expect(screen.shows_title, "the title after the last round")
            self.assertGreaterEqual(len(start_sounds(session, "/index.html", "playing")), ROUNDS,
                                    session.program_output()[-3000:] + session.program_errors())

            # On a busy machine a round's stage may have played its sound to its end.
            ended_before = len(start_sounds(session, "/stage1.html", "ended"))
            screen.click(TITLE_POINT)
            screen.expect(lambda: screen.shows_stage(1), "stage 1 after the player's click")
            ended = wait_for(lambda: len(start_sounds(session, "/stage1.html", "ended")) > ended_before)
            self.assertTrue(ended, "stage 1's start sound did not play to its end:\n" + session.program_output()[-3000:])
            spent = screen.time_spent()
            self.assertTrue(wait_for(lambda: screen.time_spent() > spent, interval=0.25), "stage 1's time bar did not run")

    def test_a_page_that_never_ends_its_start_leaves_once_the_hold_runs_out(self):
        # The sound's bytes never come, so its start is never over.
        never_settles = """<!DOCTYPE html><audio id="sound" src="sound.ogg"></audio><script>
window.fetch = function () { return new Promise(function () {}); };
document.getElementById("sound").play();
setTimeout(function () { location.href = "left.html"; }, 200);
</script>"""
        left = """<!DOCTYPE html><script>
fetch("probe://localhost/left", { method: "POST", body: JSON.stringify({ left: location.pathname }) });
</script>"""
        with XSession() as session, tempfile.TemporaryDirectory() as folder:
            for name, text in (("start.html", never_settles), ("left.html", left)):
                with open(os.path.join(folder, name), "w", encoding="utf-8") as page:
                    page.write(text)
            session.start_program([PROBE, "--start", "start.html", folder])
            arrived = session.wait_for_output(lambda lines: [line for line in lines if "left" in line])
            self.assertEqual(arrived, [{"left": "/left.html"}], session.program_errors())
            # Held until then: the window said it let the navigation go before the page left.
            self.assertIn(HOLD_RUN_OUT, session.program_errors())


if __name__ == "__main__":
    run_tests()
