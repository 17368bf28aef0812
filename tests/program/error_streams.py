"""Standard error streams that take no write, for a program started under XSession:
each is a wrapper of the program's argv, which runs the program in its own place
(exec) with descriptor 2 made so."""

import sys

UNWRITABLE_ERROR_STREAMS = {
    # Python ignores SIGPIPE and an ignored signal stays ignored across exec: the
    # wrapper gives the default back, so that the program meets the dead pipe as it
    # would under any other starter.
    "a pipe whose reader has gone": [
        sys.executable, "-c",
        "import os, signal, sys; signal.signal(signal.SIGPIPE, signal.SIG_DFL); r, w = os.pipe(); os.close(r); "
        "os.dup2(w, 2); os.execv(sys.argv[1], sys.argv[1:])"],
    "a full disk": ["sh", "-c", 'exec "$0" "$@" 2>/dev/full'],
}
