"""Whether the screen shows a picture: the picture's marks (a few of its points and
their colours) are looked for on the screen, read straight from the X server
(XSession.colours). A screenshot of the whole screen takes tens of milliseconds,
enough to blur what the benchmarks time; a few rows of points take well under one."""

from PIL import Image


def open_image(path):
    """The picture at `path`, read whole: its file is closed again."""
    with Image.open(path) as image:
        return image.copy()


def grid(width, height, step):
    return [(x, y) for x in range(step // 2, width, step) for y in range(step // 2, height, step)]


def marks(picture, points=None):
    """The (point, colour) of each of `points` of `picture` (a grid 80 pixels apart
    unless given): what `shows` looks for."""
    picture = picture.convert("RGB")
    points = points or grid(picture.width, picture.height, 80)
    return [(point, picture.getpixel(point)) for point in points]


def colours_alike(want, got, tolerance=40):
    """Whether colour `got` lies within `tolerance` of `want` in each channel."""
    return all(abs(a - b) <= tolerance for a, b in zip(want, got))


def shows(session, area, picture_marks, offset=(0, 0), share=0.9):
    """Whether `area` (x, y, width, height) of the session's screen shows the picture
    of `picture_marks` at `offset` in it, on at least `share` of its marks."""
    left, top = area[0] + offset[0], area[1] + offset[1]
    seen = session.colours([(left + x, top + y) for (x, y), _ in picture_marks])
    return sum(colours_alike(want, got) for (_, want), got in zip(picture_marks, seen)) >= share * len(picture_marks)
