"""The player hears the game: the real program plays to the session's sound server,
and what the server's sink was given, recorded from its monitor, holds the game's
own sounds (listening.py), each whole, at its own level and when the game plays it,
however long the player takes: the start sound after the title's click (stage 1
plays it whole); the mistake sound of a drop far from home twenty seconds into
stage 1; the right sound of the drop home, and about a second later the win sound;
and the game-over sound when a stage's sixty seconds run out. The last takes the
stage's whole sixty seconds; it runs beside the others, a shard of its own.

    sound_test.py PROGRAM SOURCE_FOLDER
"""

import sys
import unittest

from game_facts import STAGES, TITLE
from game_screen import GameScreen
from listening import Listener, describe, heard_whole
from xsession import XSession, run_tests

PROGRAM, SOURCE = sys.argv[1:3]
# How soon a sound the game plays is heard: beyond what starting its pipeline takes
# on a loaded machine (a tenth of a second when idle), and far below the seconds a
# sound comes late when its pipeline's clock ran on while it waited.
ONSET_SECONDS = 2.0
# The win sound comes a second after the drop home, once the man has slid home; each
# of the two may take its pipeline's start longer than the other.
WIN_AFTER_RIGHT = (0.5, 2.0)
LISTENER = Listener(SOURCE)


class Sounds(unittest.TestCase):
    def setUp(self):
        self.session = XSession(sound=True)
        self.addCleanup(self.session.close)
        self.recording = self.session.sound_server.record()
        self.addCleanup(self.recording.stop)
        self.assertTrue(self.recording.wait_until_running(), self.session.sound_server.server_log())
        self.session.start_program([PROGRAM])
        self.screen = GameScreen(self.session, self.session.shown_window(TITLE), SOURCE)

    def assertHeard(self, sound, start, end, samples=None):
        """That `sound` is heard whole in `samples` (the recording's unless given),
        beginning between `start` and `end` seconds into the recording; returns its
        match. (Another of the five played in its place matches it too poorly to
        pass.)"""
        samples = self.recording.samples() if samples is None else samples
        matches = LISTENER.matches(samples, start, end)
        found = next(match for match in matches if match.sound == sound)
        self.assertTrue(heard_whole(found), "%s was not heard whole between %.2f and %.2f s of the recording: %s\n%s"
                        % (sound, start, end, describe(matches), self.session.program_errors()))
        return found

    def assertHeardSoon(self, sound, after, played_within=0.0):
        """That `sound`, which the game plays within `played_within` seconds after
        `after` seconds into the recording, is heard whole soon after, once the
        recording has gone on for as long as it lasts; returns its match."""
        end = after + played_within + ONSET_SECONDS
        self.recording.wait_until(end + LISTENER.seconds(sound))
        return self.assertHeard(sound, after, end)

    def start_stage_1(self):
        """The title's click, and stage 1, whose start sound is heard whole."""
        clicked = self.recording.seconds()
        self.screen.start_stage_1()
        # The page plays it as it opens, before its pictures show.
        self.assertHeardSoon("GameStart", clicked, played_within=self.recording.seconds() - clicked)

    def test_each_sound_of_a_stage_played_as_late_as_a_player_plays_it(self):
        self.start_stage_1()
        self.screen.wait_for_time_spent(20)
        dragged = self.recording.seconds()
        place = self.screen.drop_far(1)
        self.assertHeardSoon("Mistake", dragged, played_within=self.recording.seconds() - dragged)

        dragged = self.recording.seconds()
        self.screen.drag(1, place, STAGES[1].home)
        dropped = self.recording.seconds()
        # The win sound, played a second after the drop, may begin before the right
        # sound's end (each waits for its pipeline's start): the right sound is judged
        # with the win sound taken out.
        win = self.assertHeardSoon("Win", dragged, played_within=dropped - dragged + 1.0)
        right = self.assertHeard("Right", dragged, dropped + ONSET_SECONDS,
                                 LISTENER.without(self.recording.samples(), win))
        self.assertTrue(WIN_AFTER_RIGHT[0] <= win.at - right.at <= WIN_AFTER_RIGHT[1],
                        "the win sound began %.2f s after the right sound" % (win.at - right.at))

    def test_the_game_over_sound_when_the_stage_time_runs_out(self):
        self.start_stage_1()
        # The bar moves once a second: the next second ends the stage.
        self.screen.wait_for_time_spent(59)
        self.assertHeardSoon("GameOver", self.recording.seconds(), played_within=1.0)


if __name__ == "__main__":
    run_tests()
