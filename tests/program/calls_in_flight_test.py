"""A page's call runs at most once, whichever channel carries it, also when the page
goes while the call is in flight: command-shell (the real shell; its command "slow"
answers two seconds after it starts, and its link opener takes 300 ms) over
tests/fixtures/command_page/leave.html, one run a part. The program prints a line
for each run of a slow call and for each open.

    calls_in_flight_test.py COMMAND_SHELL
"""

import collections
import os
import sys

from game_facts import greeted
from session_test_case import SessionTestCase
from xsession import run_tests

COMMAND_SHELL = os.path.abspath(sys.argv[1])
PAGE = "shoji://localhost/leave.html"
NO_ANSWER = {"error": "the command call got no answer: TypeError: Load failed"}


class CallsInFlight(SessionTestCase):
    def run_part(self, part):
        """The page's report and what the program printed, once it has ended after the report."""
        _, lines = self.run_program([COMMAND_SHELL, "leave.html?" + part],
                                    env=dict(self.session.env, TOLVAN_SLOW_OPENS="1"))
        return self.page_report(lines), lines

    def test_a_slow_call_runs_once_when_its_page_goes_while_it_runs(self):
        # How the page goes, and what it reports from where it lands. The written page
        # stays and its calls fail: a call whose request is cut off is never sent again.
        parts = {
            "reload": {"greet": greeted("reload-again"), "location": PAGE + "?reload-again"},
            "navigate": {"greet": greeted("navigate-again"), "location": PAGE + "?navigate-again"},
            "write": {"written": [NO_ANSWER] * 5, "location": PAGE + "?write"},
            # The scheme is out of reach: the message channel carries the calls, the report's too.
            "channel": {"greet": greeted("channel-again"), "location": PAGE + "?channel-again"},
        }
        for part, report in parts.items():
            with self.subTest(part=part):
                page, lines = self.run_part(part)
                runs = collections.Counter(line["slow"] for line in lines if "slow" in line)
                self.assertEqual(runs, {"%s-%d" % (part, i): 1 for i in range(1, 6)})
                self.assertEqual(page, report)

    def test_links_open_once_when_the_page_navigates_while_they_open(self):
        page, lines = self.run_part("links")

        opens = collections.Counter(line["opening"] for line in lines if "opening" in line)
        self.assertEqual([target for target, count in opens.items() if count > 1], [], "opened more than once")
        # The page navigated once the first had begun to open; the one after it comes from the next page.
        self.assertIn("https://example.com/1", opens)
        self.assertIn("https://example.com/again", opens)
        self.assertEqual(page, {"greet": greeted("links-again"), "location": PAGE + "?links-again", "open": {"ok": None}})


if __name__ == "__main__":
    run_tests()
