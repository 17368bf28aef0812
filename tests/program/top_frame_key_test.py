"""The message channel takes calls of the top-level documents of the page origin only:
command-shell (the real shell) with a document that is not one of them, which posts
one call of "note" on the channel (tests/fixtures/command_page/channel_note.html).
The call is dropped, with one line on the error stream, and runs nothing.

    top_frame_key_test.py COMMAND_SHELL COMMAND_PAGE_FOLDER
"""

import functools
import http.server
import os
import sys
import threading

from session_test_case import SessionTestCase
from xsession import json_lines, run_tests

COMMAND_SHELL, FOLDER = (os.path.abspath(path) for path in sys.argv[1:3])
DROPPED = 'shoji: dropped a call of "note": the shojiIpc channel takes calls of the top-level page only'


class TopFrameKey(SessionTestCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        handler = functools.partial(QuietHandler, directory=FOLDER)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.web_page = "http://127.0.0.1:%d/channel_note.html" % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def post_from(self, start_page):
        """Runs command-shell at `start_page` until the note is run or dropped; its
        notes and its lines about dropped calls."""
        def notes():
            return [line["note"] for line in json_lines(self.session.program_output()) if "note" in line]

        def dropped():
            return [line for line in self.session.program_errors().splitlines() if line.startswith("shoji: dropped")]
        self.run_program([COMMAND_SHELL, start_page], given_up=lambda: notes() or dropped())
        self.assertTrue(notes() or dropped(), "the call neither ran nor was dropped:\n" + self.session.program_errors())
        return notes(), dropped()

    def test_a_document_that_is_no_top_level_page_of_the_page_origin_has_its_call_dropped(self):
        # The window's start page on the web, which the window admits as one of the app's
        # pages; a sandboxed frame of the page origin, whose address is the page origin's.
        for start_page in (self.web_page, "sandbox.html"):
            with self.subTest(start_page=start_page):
                notes, dropped = self.post_from(start_page)
                self.assertEqual(notes, [], "the call ran")
                self.assertEqual(dropped, [DROPPED])


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


if __name__ == "__main__":
    run_tests()
