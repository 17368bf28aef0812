"""How the real program ends when it cannot run: no display, and a profile folder
that cannot be created. Command-line arguments change neither.

    ends_test.py PROGRAM
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

from xsession import XSession

PROGRAM = sys.argv[1]
REPORT = re.compile(r"^thread 'main' panicked at (\S+):\d+:\d+:\n(.*)\n", re.S)


def run_without_display(arguments, data_home):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": data_home, "XDG_DATA_HOME": data_home,
           "NO_AT_BRIDGE": "1"}
    # With no display GTK stops before anything asks for a session bus.
    return subprocess.run([PROGRAM] + arguments, env=env, capture_output=True, text=True, timeout=60)


class Ends(unittest.TestCase):
    def test_no_display_gives_the_run_failure_report(self):
        with tempfile.TemporaryDirectory() as data_home:
            plain = run_without_display([], data_home)
            with_arguments = run_without_display(["--display", ":0", "index.html"], data_home)
            self.assertEqual(plain.returncode, 101)
            report = REPORT.match(plain.stderr)
            self.assertIsNotNone(report, plain.stderr)
            self.assertEqual(report.group(1), "src/lib.cpp")
            self.assertTrue(report.group(2).startswith("error while running shoji application: "), plain.stderr)
            # Nothing was shown, so no profile folder was made either.
            self.assertFalse(os.path.exists(os.path.join(data_home, "com.mirkal.tolvan")))
            self.assertEqual((with_arguments.returncode, with_arguments.stderr), (plain.returncode, plain.stderr))

    def test_a_profile_folder_that_cannot_be_made_gives_the_setup_failure_report(self):
        with XSession() as session:
            blocker = session.path("data", "a-file")
            with open(blocker, "w") as file:
                file.write("not a folder")
            env = dict(session.env, XDG_DATA_HOME=os.path.join(blocker, "below"))
            program = session.start_program([PROGRAM], env=env)
            self.assertEqual(program.wait(timeout=60), 101)
            errors = session.program_errors()
            self.assertRegex(errors, r"thread 'main' panicked at shell/src/gtk/\S+:\d+:\d+:\n"
                                     r"Failed to setup app: cannot create the profile folder .*a-file/below/"
                                     r"com\.mirkal\.tolvan: Not a directory \(os error 20\)\n")
            self.assertIsNone(session.find_window("トルバン", timeout=0))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
