"""The greet round trip from the page in the real web view: command-shell
(build/tests/tools/command-shell) runs the shell with a page that times 200 greet
calls over the command scheme and 200 over the fallback message channel, and reports
the mean of each. Runs it ROUNDS times under Xvfb and prints the medians and their
figure lines (figures.py; no goal is set for them).

    page_round_trip_bench.py COMMAND_SHELL [ROUNDS]
"""

import os
import statistics
import sys

from figures import figure

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "program"))
from xsession import XSession, json_lines  # noqa: E402


def one_run(session, command_shell):
    shell = session.start_program([command_shell])
    status = shell.wait(timeout=120)
    reports = json_lines(session.program_output())
    if status != 0 or not reports:
        raise RuntimeError("command-shell ended with status %d and no report:\n%s" % (status, session.program_errors()))
    page = reports[-1]["page"]
    return page["roundTripMs"], page["fallbackRoundTripMs"]


def main():
    command_shell = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with XSession() as session:
        runs = [one_run(session, command_shell) for _ in range(rounds)]
    scheme, channel = (statistics.median(values) for values in zip(*runs))
    print("greet from the page, mean of 200 calls, median of %d runs: %.3f ms over the command scheme, "
          "%.3f ms over the message channel" % (rounds, scheme, channel))
    figure("page round trip, command scheme", scheme, "ms per call")
    figure("page round trip, message channel", channel, "ms per call")


if __name__ == "__main__":
    main()
