"""Waiting for an event: a test waits for the event itself, never for a fixed time;
the limit of each wait is only a safety net for a program that hangs."""

import time

# How long a test waits for any one event before it gives up: far beyond what the
# event takes on a heavily loaded machine (a program's start-up there takes seconds),
# and within the test's own CTest limit. Speed is measured by the benchmarks.
PATIENCE = 90


def wait_for(condition, timeout=PATIENCE, interval=0.1):
    """Polls `condition` until it returns something true; returns that, or None."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            return None
        time.sleep(interval)
