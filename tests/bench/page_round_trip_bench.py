"""The greet round trip from the page in the real web view: command-shell
(build/tests/tools/command-shell) runs the shell with a page that times 200 greet
calls over the command scheme and 200 over the fallback message channel, and reports
the mean of each. The page also frames a page from the web, which a local server of
this script's own serves, as the web-view command test does. Runs it ROUNDS times
under Xvfb and prints the medians and their figure lines (figures.py; no goal is set
for them).

    page_round_trip_bench.py COMMAND_SHELL [ROUNDS]
"""

import contextlib
import http.server
import os
import statistics
import sys
import threading

from figures import figure

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from xsession import XSession, json_lines  # noqa: E402


FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "command_page")


class FramePage(http.server.BaseHTTPRequestHandler):
    """frame.html, which loads the fixture's frame.js; nothing else."""

    def do_GET(self):
        if self.path == "/frame.js":
            with open(os.path.join(FIXTURE, "frame.js"), "rb") as script:
                self.answer("text/javascript", script.read())
        else:
            self.answer("text/html", b'<!DOCTYPE html><script src="frame.js"></script>')

    def answer(self, content_type, body):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def frame_server():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), FramePage)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/frame.html" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def one_run(session, command_shell, frame_url):
    shell = session.start_program([command_shell], env=dict(session.env, TOLVAN_FRAME_URL=frame_url))
    status = shell.wait(timeout=120)
    reports = json_lines(session.program_output())
    if status != 0 or not reports:
        raise RuntimeError("command-shell ended with status %d and no report:\n%s" % (status, session.program_errors()))
    page = reports[-1]["page"]
    if "failure" in page:
        raise RuntimeError("the command page failed: %s" % page["failure"])
    return page["roundTripMs"], page["fallbackRoundTripMs"]


def main():
    command_shell = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with XSession() as session, frame_server() as frame_url:
        runs = [one_run(session, command_shell, frame_url) for _ in range(rounds)]
    scheme, channel = (statistics.median(values) for values in zip(*runs))
    print("greet from the page, mean of 200 calls, median of %d runs: %.3f ms over the command scheme, "
          "%.3f ms over the message channel" % (rounds, scheme, channel))
    figure("page round trip, command scheme", scheme, "ms per call")
    figure("page round trip, message channel", channel, "ms per call")


if __name__ == "__main__":
    main()
