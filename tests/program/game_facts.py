"""What the game is, as the program tests and the benchmarks that drive it rely on:
its window, where on its pages a player clicks and drags, its pictures and sounds,
and what the program writes and answers. Each fact stands here once, so that a
change to the game is one change here."""

import collections

# The window's title, which command-shell's window has too.
TITLE = "トルバン"
# The program's identifier: its profile folder under XDG_DATA_HOME.
IDENTIFIER = "com.mirkal.tolvan"

# Where the pages expect jQuery, which the program's asset table holds there.
JQUERY_PATH = "js/jquery-2.1.4.min.js"

# Pictures, relative to the front-end folder; places, in the canvas, which fills the
# window's client area.
TITLE_PICTURE = "images/Title.jpg"
NEXT_PICTURE = "images/Next.png"
TITLE_POINT = (850, 400)  # on the title picture, which starts stage 1 when clicked
NEXT_BUTTON = (744, 366, 956, 434)  # the opaque part of the NEXT picture
NEXT_POINT = ((NEXT_BUTTON[0] + NEXT_BUTTON[2]) // 2, (NEXT_BUTTON[1] + NEXT_BUTTON[3]) // 2)
BACKGROUND_OFFSET = (50, 0)  # where a stage's background is drawn

# The stage's time bar: a column that turns from red to white from the top, 400
# pixels over the stage's sixty seconds.
TIME_BAR_X = 25
TIME_BAR_TOP = 380
TIME_BAR_HEIGHT = 400
STAGE_SECONDS = 60

# Each stage's background; where its man stands at the start and where he belongs,
# and a point on him (his picture's middle, opaque and clear of the futon) to grab
# him by.
Stage = collections.namedtuple("Stage", "background start home grab")
STAGES = {
    1: Stage("images/Kestrin/BedRoom.jpg", start=(450, 330), home=(550, 80), grab=(128, 150)),
    2: Stage("images/KestrinReal/BedRoom.jpg", start=(520, 230), home=(600, 70), grab=(151, 180)),
}

# The sound files of the game (sounds/NAME.ogg), in the order of the pages' audio
# elements, and the index among them of the start sound, which stage 1 plays as it
# opens and the title page as it leaves.
SOUNDS = ("Right", "Mistake", "Win", "GameStart", "GameOver")
START_SOUND = SOUNDS.index("GameStart")

# How the names of the web view's web processes begin (WebKitWebProcess, which
# /proc cuts to 15 characters).
WEB_PROCESS_NAME = "WebKitWebProc"

# The window's line when a page's media start held its navigation for as long as
# the window waits.
HOLD_RUN_OUT = "the page's media had not started after 5000 ms; its navigation goes on\n"


def greeted(name):
    """The answer of the program's "greet" command to `name`."""
    return {"ok": "Hello, %s! You've been greeted from C++!" % name}
