"""What the game's window shows, read from screenshots, and a player's clicks on it:
shared by the program tests that drive the real game."""

import os

from xsession import grid, open_image, pixels_match, wait_for

TITLE = "トルバン"

# The stage's time bar: a column of the canvas, which fills the client area, that
# turns from red to white from the top, 400 pixels over the sixty seconds.
TIME_BAR_X = 25
TIME_BAR_TOP = 380
TIME_BAR_HEIGHT = 400


class GameScreen:
    def __init__(self, session, window, source):
        self.session = session
        self.window = window
        self.title = open_image(os.path.join(source, "images", "Title.jpg"))
        self.bedroom = open_image(os.path.join(source, "images", "Kestrin", "BedRoom.jpg"))

    def area(self):
        """(x, y, width, height) of the window's client area."""
        return self.session.client_geometry(self.window)

    def shows(self, picture, offset, share):
        points = grid(picture.width, picture.height, 80)
        shot = self.session.screenshot(self.area())
        return pixels_match(shot, picture, points, offset) >= share * len(points)

    def shows_title(self, share=0.9):
        return self.shows(self.title, (0, 0), share)

    def shows_stage_1(self):
        # The background lies 50 pixels from the left; the pieces cover part of it.
        return self.shows(self.bedroom, (50, 0), 0.7)

    def click_title_into_stage_1(self):
        """Clicks the title picture until stage 1 shows; true once it does."""
        x, y, _, _ = self.area()
        # A click before the page's ready handler has bound the title's is lost, as
        # it would be for a player: click again while the title still shows.
        for _ in range(3):
            self.session.click(x + 850, y + 400)
            if wait_for(self.shows_stage_1, 10, 0.25):
                return True
            if not self.shows_title():
                break
        return bool(wait_for(self.shows_stage_1, 20, 0.25))

    def time_spent(self):
        """How much of the stage's time bar has turned white, in pixels."""
        x, y, _, _ = self.area()
        bar = self.session.screenshot((x + TIME_BAR_X, y + TIME_BAR_TOP, 1, TIME_BAR_HEIGHT)).convert("RGB")
        return sum(1 for row in range(TIME_BAR_HEIGHT) if min(bar.getpixel((0, row))) > 200)
