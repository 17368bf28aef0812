"""The stage's start sound really plays: the real shell (build/tests/tools/shell-probe)
shows the game's own "stage1.html" from the game's files, and its test plugin
reports what the page's audio elements do.

    stage_sound_test.py SHELL_PROBE SOURCE_FOLDER JQUERY_FILE

Skipped (status 77) until the game's pages are in SOURCE_FOLDER.
"""

import os
import sys
import unittest

from xsession import XSession, json_lines, wait_for

PROBE, SOURCE, JQUERY = sys.argv[1:4]
START_SOUND = 3  # the sound index of "audioGameStart"


class StageSound(unittest.TestCase):
    def test_the_start_sound_plays_to_its_end_without_a_gesture(self):
        with XSession() as session:
            session.start_program([PROBE, "--start", "stage1.html", SOURCE, "js/jquery-2.1.4.min.js=" + JQUERY])

            def media():
                return [line["media"] for line in json_lines(session.program_output()) if "media" in line]

            ended = wait_for(lambda: [m for m in media() if m["event"] == "ended" and m["index"] == START_SOUND], 30)
            self.assertTrue(ended, "no end of the start sound:\n" + session.program_output())
            events = media()
            self.assertIn("playing", [m["event"] for m in events if m["index"] == START_SOUND])
            self.assertEqual([m for m in events if m["event"] == "error"], [])
            self.assertEqual(ended[0]["page"], "/stage1.html")
            self.assertIsNone(ended[0]["error"])
            # It played from the blob the shell made of the page scheme's bytes, to its end.
            self.assertEqual(ended[0]["src"], "blob:")
            self.assertGreater(ended[0]["currentTime"], 1.0)


if __name__ == "__main__":
    if not os.path.exists(os.path.join(SOURCE, "stage1.html")):
        print("skipped: the game's pages are not in " + SOURCE)
        sys.exit(77)
    unittest.main(argv=sys.argv[:1], verbosity=2)
