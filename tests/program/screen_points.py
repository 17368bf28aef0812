"""The colours of chosen points of an X screen, read straight from the server one
row of points at a time. A whole screenshot of the test session's screen takes the
server and the caller about 65 ms: polled for a picture, it puts that much doubt on
every time measured, and it keeps the server from the windows being measured. A
row of points takes well under a millisecond."""

import ctypes
import ctypes.util

_ALL_PLANES = ctypes.c_ulong(-1).value
_Z_PIXMAP = 2


def _xlib():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetImage.restype = ctypes.c_void_p
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XGetPixel.restype = ctypes.c_ulong
    x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return x11


class ScreenPoints:
    """A connection to `display` (a 24-bit TrueColor screen, as Xvfb's) that reads
    the RGB colours of screen points."""

    def __init__(self, display):
        self._x11 = _xlib()
        self._display = self._x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open the X display " + display)
        self._root = self._x11.XDefaultRootWindow(self._display)
        self._size = (self._x11.XDisplayWidth(self._display, 0), self._x11.XDisplayHeight(self._display, 0))

    def close(self):
        if self._display:
            self._x11.XCloseDisplay(self._display)
            self._display = None

    def colours(self, points):
        """The (r, g, b) of each of `points`, screen (x, y) pairs, in their order."""
        rows = {}
        for x, y in points:
            # Xlib ends the whole process on the error of an image off the screen.
            if not (0 <= x < self._size[0] and 0 <= y < self._size[1]):
                raise ValueError("(%d, %d) lies off the %dx%d screen" % (x, y, *self._size))
            rows.setdefault(y, []).append(x)
        found = {}
        for y, xs in rows.items():
            left = min(xs)
            image = self._x11.XGetImage(self._display, self._root, left, y, max(xs) - left + 1, 1,
                                        _ALL_PLANES, _Z_PIXMAP)
            if not image:
                raise RuntimeError("the X server gave no image of row %d from %d" % (y, left))
            try:
                for x in xs:
                    pixel = self._x11.XGetPixel(image, x - left, 0)
                    found[(x, y)] = ((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF)
            finally:
                self._x11.XDestroyImage(image)
        return [found[point] for point in points]
