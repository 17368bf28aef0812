"""What the tests read of shell-probe (shell_probe.cpp): its window's title, and the
lines in which its "probe" plugin reports what the pages' media elements do."""

from game_facts import START_SOUND
from xsession import json_lines

TITLE = "shell probe"


def media(session):
    """What the media elements did, as the probe in `session` has reported so far:
    each an event ("playing", "ended", "error"), the element's index on its page and
    the page's path, among others."""
    return [line["media"] for line in json_lines(session.program_output()) if "media" in line]


def start_sounds(session, page, event):
    """The reports of the game's start sound on `page` (a path) of kind `event`."""
    return [m for m in media(session) if m["page"] == page and m["index"] == START_SOUND and m["event"] == event]
