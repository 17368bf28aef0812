"""What the game's window shows, read from the X server, and a player's clicks and
drags on it: shared by the program tests and the benchmarks that drive the real game.

Each step waits for what the screen shows before the player acts on it, and what
the screen shows is what the player needs: the title picture shows only once the
page's scripts have run, and a stage and its NEXT picture only once their handlers
are bound. So one click is enough, as it is for a player; a step that does not
come about fails with what the screen showed and what the program said."""

import os
import time

from game_facts import (BACKGROUND_OFFSET, NEXT_BUTTON, NEXT_PICTURE, NEXT_POINT, STAGE_SECONDS, STAGES,
                        TIME_BAR_HEIGHT, TIME_BAR_TOP, TIME_BAR_X, TITLE_PICTURE, TITLE_POINT)
from pictures_shown import marks, open_image, shows
from waiting import wait_for

# A drop this far right of the man's start lies far from his home in either stage.
FAR_FROM_HOME = 300


class GamePictures:
    """The game's pictures, read from the front-end folder `source`, and whether a
    client area of the screen shows one. The benchmarks ask it of the minimal
    program's window too, which shows the same pages."""

    def __init__(self, source):
        self.title = marks(open_image(os.path.join(source, TITLE_PICTURE)))
        self.backgrounds = {number: marks(open_image(os.path.join(source, stage.background)))
                            for number, stage in STAGES.items()}
        next_picture = open_image(os.path.join(source, NEXT_PICTURE)).convert("RGBA")
        left, top, right, bottom = NEXT_BUTTON
        self.next = marks(next_picture, [(x, y) for x in range(left, right, 6) for y in range(top, bottom, 6)
                                         if next_picture.getpixel((x, y))[3] == 255])

    def title_shown(self, session, area, share=0.9):
        return shows(session, area, self.title, share=share)

    def stage_shown(self, session, area, number):
        # The pieces cover part of the background.
        return shows(session, area, self.backgrounds[number], BACKGROUND_OFFSET, 0.7)

    def next_shown(self, session, area):
        return shows(session, area, self.next)


class GameScreen:
    def __init__(self, session, window, source):
        self.session = session
        self.window = window
        self.pictures = GamePictures(source)

    def area(self):
        """(x, y, width, height) of the window's client area."""
        return self.session.client_geometry(self.window)

    def shows_title(self, share=0.9):
        return self.pictures.title_shown(self.session, self.area(), share)

    def shows_stage(self, number):
        return self.pictures.stage_shown(self.session, self.area(), number)

    def shows_next(self):
        return self.pictures.next_shown(self.session, self.area())

    def time_spent(self):
        """How much of the stage's time bar has turned white, in pixels."""
        x, y, _, _ = self.area()
        bar = self.session.colours([(x + TIME_BAR_X, y + TIME_BAR_TOP + row) for row in range(TIME_BAR_HEIGHT)])
        return sum(1 for colour in bar if min(colour) > 200)

    def expect(self, condition, what):
        """Waits until `condition`; fails naming `what`, with the whole screen saved."""
        if not wait_for(condition):
            path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "tolvan-%d-screen.png" % os.getpid())
            self.session.screenshot().save(path)
            raise AssertionError("%s did not show (the screen is in %s); the program's errors:\n%s"
                                 % (what, path, self.session.program_errors()))

    def point(self, at):
        x, y, _, _ = self.area()
        return x + at[0], y + at[1]

    def click(self, at):
        self.session.click(*self.point(at))

    def drag(self, number, start, to):
        """Drags the stage's man from where he stands (`start`, his top-left corner) so
        that he lands at `to`."""
        grab = STAGES[number].grab
        x, y = self.point((start[0] + grab[0], start[1] + grab[1]))
        to_x, to_y = self.point((to[0] + grab[0], to[1] + grab[1]))
        self.session.move(x, y)
        self.session.run(["xdotool", "mousedown", "1"])
        # A hand moves in steps, each a motion event of its own that the page follows,
        # not in one jump: the pause keeps the steps apart.
        for step in range(1, 6):
            self.session.move(x + (to_x - x) * step // 5, y + (to_y - y) * step // 5)
            time.sleep(0.02)
        self.session.run(["xdotool", "mouseup", "1"])

    def drop_far(self, number):
        """Drags the stage's man from his start to a place far from his home, where he
        stays; returns that place."""
        start = STAGES[number].start
        far = (start[0] + FAR_FROM_HOME, start[1])
        self.drag(number, start, far)
        return far

    def drag_home(self, number):
        """Drags the stage's man from his start to his home and waits for NEXT."""
        stage = STAGES[number]
        self.drag(number, stage.start, stage.home)
        # He slides home within a second; then NEXT shows.
        self.expect(self.shows_next, "NEXT after the drag in stage %d" % number)

    def wait_for_time_spent(self, seconds):
        """Waits until the stage's time bar shows `seconds` of its sixty spent."""
        pixels = int(TIME_BAR_HEIGHT * seconds / STAGE_SECONDS)
        self.expect(lambda: self.time_spent() >= pixels, "%d seconds spent on the time bar" % seconds)

    def start_stage_1(self):
        """From the title: a click on the title picture, and stage 1 shows."""
        self.expect(self.shows_title, "the title picture")
        self.click(TITLE_POINT)
        self.expect(lambda: self.shows_stage(1) and not self.shows_title(0.5), "stage 1 after the title's click")

    def play_round(self):
        """One round as a player plays it: from the title through both stages, each man
        dragged home, and back to the title."""
        self.start_stage_1()
        self.drag_home(1)
        self.click(NEXT_POINT)
        self.expect(lambda: self.shows_stage(2) and not self.shows_next(), "stage 2 after stage 1's NEXT")
        self.drag_home(2)
        self.click(NEXT_POINT)
        self.expect(self.shows_title, "the title after stage 2's NEXT")
