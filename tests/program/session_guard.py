"""Ends a test session's processes when the process that started them ends, however it
ends: killed by a signal, past CTest's time limit, or after a failure in its own
clean-up. The session writes the process id of each process it starts on the
guard's standard input, one a line; each of them leads a process session of its
own. Once that input closes (the session's process has ended, or it closed the
session), every process left in those process sessions is ended, SIGTERM first,
and the session's folder is removed.

    session_guard.py FOLDER
"""

import os
import shutil
import signal
import sys
import time

from xsession import processes

GRACE_SECONDS = 5


def left_in(sessions):
    """The processes in any of the process sessions `sessions`, zombies aside."""
    return [process.pid for process in processes() if process.session in sessions and process.state != "Z"]


def end(sessions):
    for ending in (signal.SIGTERM, signal.SIGKILL):
        deadline = time.monotonic() + GRACE_SECONDS
        for pid in left_in(sessions):
            try:
                os.kill(pid, ending)
            except ProcessLookupError:
                pass
        while left_in(sessions) and time.monotonic() < deadline:
            time.sleep(0.05)


def main():
    # The signals that end the session's process (a terminal's, a group's) leave the
    # guard to do its work.
    for ending in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(ending, signal.SIG_IGN)
    sessions = {int(line) for line in sys.stdin if line.strip()}
    end(sessions)
    shutil.rmtree(sys.argv[1], ignore_errors=True)


if __name__ == "__main__":
    main()
