"""The real program when the web view's own web process ends (here by SIGKILL, as a
crash or the system's out-of-memory killer would end it): the window gets its page
back in a new web process and the game goes on, also when the line that tells of
the end cannot be written; a web process that ends again and again ends the program
with the fatal report.

    web_process_test.py PROGRAM SOURCE_FOLDER
"""

import os
import re
import signal
import sys
import unittest

from error_streams import UNWRITABLE_ERROR_STREAMS
from game_facts import TITLE, TITLE_POINT, WEB_PROCESS_NAME
from game_screen import GameScreen
from xsession import PATIENCE, XSession, wait_for, run_tests

PROGRAM, SOURCE = sys.argv[1:3]
CRASH_LINE = 'the web process of the window "main" crashed\n'


def web_processes(program):
    return {pid for pid, name in XSession.processes_left(program) if name.startswith(WEB_PROCESS_NAME)}


class WebProcessEnds(unittest.TestCase):
    def start(self, session, wrapper=()):
        program = session.start_program(list(wrapper) + [PROGRAM])
        screen = GameScreen(session, session.shown_window(TITLE), SOURCE)
        screen.expect(screen.shows_title, "the title picture")
        return program, screen

    def end_web_process(self, program):
        """Kills the window's web process; returns the killed one's id in a set."""
        killed = web_processes(program)
        self.assertEqual(len(killed), 1, XSession.processes_left(program))
        os.kill(next(iter(killed)), signal.SIGKILL)
        return killed

    def kill_web_process(self, session, program, ends_so_far):
        """Kills the window's web process; waits for the line that tells of it and
        for the web process that takes its place."""
        killed = self.end_web_process(program)
        self.assertTrue(wait_for(lambda: session.program_errors().count(CRASH_LINE) == ends_so_far + 1),
                        session.program_errors())
        return killed

    def kill_on_stage_1(self, session, program, screen, ends_so_far):
        """Kills the web process once stage 1 has run for two seconds."""
        # The time bar runs only while the page lives: a view whose process has gone
        # keeps showing its last picture.
        self.assertTrue(wait_for(lambda: screen.time_spent() >= 14, interval=0.25), "stage 1's time bar did not run")
        spent = screen.time_spent()
        self.kill_web_process(session, program, ends_so_far)
        return spent

    def assert_stage_1_runs_again(self, screen, spent):
        """Stage 1 loaded again starts its time bar afresh, and it runs."""
        self.assertTrue(wait_for(lambda: screen.time_spent() < spent, interval=0.25), "stage 1 was not loaded again")
        restarted = screen.time_spent()
        self.assertTrue(wait_for(lambda: screen.time_spent() > restarted, interval=0.25),
                        "stage 1's time bar did not run again")
        self.assertTrue(screen.shows_stage(1))

    def click_until_stage_1(self, screen):
        """Clicks the title picture until stage 1 shows. The view keeps showing the
        picture of the page whose web process ended until the page loaded again
        draws, which shows the same title: nothing on the screen tells when the new
        page can take a click, so one that comes too early is lost. Click again
        while the title still shows, as a player would."""
        for _ in range(5):
            screen.click(TITLE_POINT)
            if wait_for(lambda: screen.shows_stage(1), 10, 0.1):
                return
            if not screen.shows_title():
                break
        screen.expect(lambda: screen.shows_stage(1), "stage 1 after the title's click")

    def test_the_page_comes_back_on_the_title_and_on_stage_1(self):
        with XSession() as session:
            program, screen = self.start(session)

            killed = self.kill_web_process(session, program, 0)
            self.assertTrue(wait_for(lambda: web_processes(program) - killed), XSession.processes_left(program))
            self.assertTrue(wait_for(screen.shows_title, interval=0.25), "the title picture did not come back")
            # The frozen view would show the title as well: that the page is back
            # shows in its answer to a player's click.
            self.click_until_stage_1(screen)

            spent = self.kill_on_stage_1(session, program, screen, 1)
            self.assert_stage_1_runs_again(screen, spent)

            self.assertTrue(session.close_window(TITLE))
            self.assertEqual(program.wait(timeout=PATIENCE), 0, session.program_errors())
            self.assertNotIn("panicked", session.program_errors())

    def test_an_error_stream_that_takes_no_write_changes_nothing(self):
        # The line that tells of the end is for the record: its failed write ends nothing.
        for stream, wrapper in UNWRITABLE_ERROR_STREAMS.items():
            with self.subTest(stream), XSession() as session:
                program, screen = self.start(session, wrapper)
                killed = self.end_web_process(program)
                self.assertTrue(wait_for(lambda: web_processes(program) - killed), XSession.processes_left(program))
                self.assertTrue(wait_for(screen.shows_title, interval=0.25), "the title picture did not come back")
                self.click_until_stage_1(screen)
                self.assertIsNone(program.poll())
                self.assertTrue(session.close_window(TITLE))
                self.assertEqual(program.wait(timeout=PATIENCE), 0, session.program_errors())

    def test_the_third_end_within_a_minute_ends_the_program_with_the_fatal_report(self):
        with XSession() as session:
            program, screen = self.start(session)
            screen.start_stage_1()
            # Each web process is killed once it runs the page: one killed while it
            # is still starting takes the whole program down inside WebKit.
            for ends in range(2):
                self.assert_stage_1_runs_again(screen, self.kill_on_stage_1(session, program, screen, ends))
            self.kill_on_stage_1(session, program, screen, 2)
            self.assertEqual(program.wait(timeout=PATIENCE), 101, session.program_errors())
            errors = session.program_errors()
            self.assertEqual(errors.count(CRASH_LINE), 3, errors)
            self.assertRegex(errors[errors.rindex(CRASH_LINE):],
                             r"^" + re.escape(CRASH_LINE)
                             + r"thread 'main' panicked at shell/src/gtk/web_process_recovery\.cpp:\d+:\d+:\n"
                               r'the web process of the window "main" ended 3 times within a minute\n')
            self.assertEqual(XSession.processes_outliving(program), [])


if __name__ == "__main__":
    run_tests()
