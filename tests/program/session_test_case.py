"""A test class whose tests share one X session (xsession.py), made before its first
test and closed after its last, also when the class's own set-up fails; and the
runs of a program in it that a test looks at once the program has ended."""

import os
import signal
import unittest

from waiting import PATIENCE, wait_for
from xsession import XSession, json_lines


def last_with(lines, key):
    """The last of the JSON `lines` that holds `key`, or None."""
    found = [line for line in lines if key in line]
    return found[-1] if found else None


class SessionTestCase(unittest.TestCase):
    # Whether the session runs a sound server, which the programs it starts play to.
    sound = False

    @classmethod
    def setUpClass(cls):
        cls.session = XSession(sound=cls.sound)
        cls.addClassCleanup(cls.session.close)

    def run_program(self, argv, env=None, act=None, given_up=lambda: False):
        """Runs `argv` in the session (in `env`, else the session's environment) until
        it ends, or until `given_up()` says it need not; `act(program)`, when given,
        is what the test does while it runs. Returns the program, ended (stopped if
        it had not), and the JSON lines it printed."""
        program = self.session.start_program(argv, env=env)
        try:
            if act:
                act(program)
            wait_for(lambda: program.poll() is not None or given_up())
        finally:
            if program.poll() is None:
                os.killpg(program.pid, signal.SIGTERM)
                program.wait(timeout=PATIENCE)
        return program, json_lines(self.session.program_output())

    def page_report(self, lines):
        """What the page reported last among the JSON `lines`; fails the test when it
        never reported."""
        report = last_with(lines, "page")
        self.assertIsNotNone(report, "the page never reported:\n" + self.session.program_errors())
        return report["page"]

    def wait_until_page_ready(self):
        """Waits for the page's note that it is ready for what the test does."""
        ready = wait_for(lambda: {"note": "ready"} in json_lines(self.session.program_output()))
        self.assertTrue(ready, "the page never got ready:\n" + self.session.program_errors())
