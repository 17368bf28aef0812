"""A private X session for program tests: Xvfb on a free display with openbox as
the window manager and an accessibility bus, a sound server when asked for, and the
program under test in a session bus of its own. Everything started here is ended
when the session closes, or by the session's guard (session_guard.py) when the
process that opened it ends without closing it, so no process is left behind.

A test waits for the event itself (a line the program wrote, a window mapped, a
process ended), never for a fixed time; each wait's limit, PATIENCE unless a test
needs another, is only a safety net for a program that hangs."""

import collections
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from PIL import ImageGrab

from screen_points import ScreenPoints
from sound_server import SoundServer, client_config
from waiting import PATIENCE, wait_for

SCREEN = "1920x1080x24"
# What a sanitized build writes when its leak check finds a leak or cannot run.
LEAK_CHECK_FAILURE = "LeakSanitizer"
# The accessibility bus's launcher (at-spi2-core), which a desktop session runs.
ACCESSIBILITY_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
GUARD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "session_guard.py")


class Process(collections.namedtuple("Process", "pid name state parent session")):
    def executable(self):
        try:
            return os.readlink("/proc/%d/exe" % self.pid)
        except OSError:
            return None


def processes():
    """Every process there is now, read from /proc."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                text = stat.read()
        except OSError:
            continue
        # The name stands in parentheses and may hold any character; the fields after
        # it begin with the state, the parent, the process group and the session.
        fields = text[text.rindex(")") + 2:].split()
        yield Process(int(entry), text[text.index("(") + 1:text.rindex(")")], fields[0], int(fields[1]), int(fields[3]))


class XSession:
    def __init__(self, sound=False):
        """With `sound` the session runs a sound server (sound_server.py), and the
        programs it starts play to it."""
        self.folder = tempfile.mkdtemp(prefix="tolvan-x-")
        self._processes = []
        self._earlier_errors = []
        self._screen_points = None
        self.sound_server = None
        self._guard = subprocess.Popen([sys.executable, GUARD, self.folder], stdin=subprocess.PIPE,
                                       start_new_session=True, text=True)
        try:
            self._start_display()
            if sound:
                self._start_sound_server()
        except BaseException:
            self.close()
            raise

    def _start_display(self):
        read_end, write_end = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                    pass_fds=(write_end,), env=os.environ.copy())
        os.close(write_end)
        with os.fdopen(read_end) as display_number:
            self.display = ":" + display_number.readline().strip()
        if self.display == ":":
            raise RuntimeError("Xvfb did not start")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.path("home"),
            "DISPLAY": self.display,
            "XDG_DATA_HOME": self.path("data"),
            "XDG_CONFIG_HOME": self.path("config"),
            "XDG_CACHE_HOME": self.path("cache"),
            "XDG_RUNTIME_DIR": self.path("runtime"),
            "NO_AT_BRIDGE": "1",
            # A user session has a UTF-8 locale; without one GTK leaves a Japanese title out of WM_NAME.
            "LANG": "C.UTF-8",
            # A program that finds no sound server spawns none.
            "PULSE_CLIENTCONFIG": client_config(self.folder),
            # With no sound server, GStreamer's search for an audio sink goes on to JACK. Its
            # client keeps a lock database in /dev/shm, shared by every process of the user:
            # a web process ended while it opens it (tests end web processes) leaves a lock
            # held, and from then on every pipeline's start hangs, in every session. The
            # search ends in a silent sink instead. (A session with a sound server finds it.)
            "GST_PLUGIN_FEATURE_RANK": "jackaudiosink:NONE",
        }
        for name in ("home", "data", "config", "cache", "runtime"):
            os.makedirs(self.path(name), mode=0o700, exist_ok=True)
        if not wait_for(lambda: self.run(["xdpyinfo"]).returncode == 0, PATIENCE, 0.1):
            raise RuntimeError("Xvfb did not answer on " + self.display)
        self._start_accessibility_bus()
        # openbox can give up on a display that is still busy starting: start it again.
        for _ in range(3):
            with open(self.path("openbox.log"), "ab") as log:
                window_manager = self._start(["openbox"], env=self.env, stderr=log)
            if wait_for(lambda: window_manager.poll() is not None or self._window_manager_ready(), PATIENCE, 0.2) \
                    and window_manager.poll() is None:
                return
        with open(self.path("openbox.log"), errors="replace") as log:
            raise RuntimeError("openbox did not start on " + self.display + ":\n" + log.read())

    def _start_accessibility_bus(self):
        """The accessibility bus, as a desktop session has one: there before any program
        and ended with the session, with its launcher on the session's own bus. Without
        it each program's web view starts one in the program's own session bus, and its
        registry, started as the program ends, can outlive the program (seen under
        load), which reads as a process the program left behind."""
        if not os.path.exists(ACCESSIBILITY_BUS_LAUNCHER):
            return  # no accessibility services here, so no program starts them either
        desktop_bus = "unix:path=" + self.path("runtime", "desktop-bus")
        env = dict(self.env, DBUS_SESSION_BUS_ADDRESS=desktop_bus)
        read_end, write_end = os.pipe()
        self._start(["dbus-daemon", "--session", "--nofork", "--address=" + desktop_bus,
                     "--print-address=%d" % write_end], pass_fds=(write_end,), env=env)
        os.close(write_end)
        with os.fdopen(read_end) as printed:
            if not printed.readline().strip():
                raise RuntimeError("the desktop bus did not start")
        # The launcher starts with the question, and answers once its bus is up.
        asked = subprocess.run(["dbus-send", "--bus=" + desktop_bus, "--print-reply=literal",
                                "--reply-timeout=%d" % (PATIENCE * 1000), "--dest=org.a11y.Bus", "/org/a11y/bus",
                                "org.a11y.Bus.GetAddress"], env=env, capture_output=True, text=True,
                               timeout=PATIENCE + 10)
        address = asked.stdout.strip()
        if asked.returncode != 0 or not address:
            raise RuntimeError("the accessibility bus did not start on %s: %s" % (self.display, asked.stderr))
        self.env["AT_SPI_BUS_ADDRESS"] = address

    def _start_sound_server(self):
        self.sound_server = SoundServer(self.folder, self._start, self.env)
        if not wait_for(self.sound_server.answers, PATIENCE, 0.05):
            raise RuntimeError("the sound server did not start:\n" + self.sound_server.server_log())
        self.env["PULSE_SERVER"] = self.sound_server.address
        del self.env["GST_PLUGIN_FEATURE_RANK"]

    def path(self, *parts):
        return os.path.join(self.folder, *parts)

    def _start(self, argv, **options):
        """Starts `argv` in a process session of its own, which the session's guard
        ends if the session is not closed."""
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=options.pop("stdout", subprocess.DEVNULL),
                                   stderr=options.pop("stderr", subprocess.DEVNULL), start_new_session=True, **options)
        self._processes.append(process)
        self._guard.stdin.write("%d\n" % process.pid)
        self._guard.stdin.flush()
        return process

    def _window_manager_ready(self):
        return self.run(["wmctrl", "-m"]).returncode == 0

    def run(self, argv, **options):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=PATIENCE, **options)

    def start_program(self, argv, env=None, error_stream=True):
        """Starts `argv` in a session bus of its own; its output goes to files. With
        `error_stream` false the program starts with descriptor 2 closed."""
        self._keep_program_errors()
        argv = list(argv)
        if not error_stream:
            argv = ["sh", "-c", 'exec "$0" "$@" 2>&-'] + argv
        with open(self.path("program.out"), "wb") as stdout, open(self.path("program.err"), "wb") as stderr:
            return self._start(["dbus-run-session", "--"] + argv, env=env or self.env, stdout=stdout, stderr=stderr)

    @staticmethod
    def program_pid(started, program, timeout=PATIENCE):
        """The process id of `program` once start_program, which gave `started`, has
        started it."""
        executable = os.path.realpath(program)

        def find():
            for process in processes():
                if process.parent == started.pid and process.executable() == executable:
                    return process.pid
            return None
        return wait_for(find, timeout, 0.05)

    @staticmethod
    def processes_left(started):
        """The processes still in the process session of `started` (its helpers and
        the web view's processes among them), as (pid, name) pairs."""
        return [(process.pid, process.name) for process in processes()
                if process.session == started.pid and process.state != "Z"]

    @staticmethod
    def processes_outliving(started, timeout=PATIENCE):
        """Waits for every process of the session of `started` to end; the ones still
        there after `timeout`, as processes_left gives them (none when all ended)."""
        wait_for(lambda: not XSession.processes_left(started), timeout, 0.05)
        return XSession.processes_left(started)

    def wait_for_output(self, condition, program=None, timeout=PATIENCE):
        """Waits until `condition`, given the JSON lines the program started last has
        written on its standard output so far, returns something true, and returns
        that; None when it does not before `timeout`, or before `program` ends."""
        outcome = [None]

        def settled():
            # Whether it had ended is asked first, so that its last lines are read.
            ended = program is not None and program.poll() is not None
            outcome[0] = condition(json_lines(self.program_output()))
            return outcome[0] or ended
        wait_for(settled, timeout, 0.05)
        return outcome[0] or None

    def program_output(self):
        with open(self.path("program.out"), encoding="utf-8", errors="replace") as out:
            return out.read()

    def program_errors(self):
        with open(self.path("program.err"), encoding="utf-8", errors="replace") as err:
            return err.read()

    def _keep_program_errors(self):
        """Keeps what the program started last wrote on its error stream, which the
        next program's would replace."""
        if os.path.exists(self.path("program.err")):
            self._earlier_errors.append(self.program_errors())

    def find_window(self, title, timeout=PATIENCE):
        """The X window id of the window titled `title`, once it is mapped."""
        def search():
            found = self.run(["xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"])
            ids = found.stdout.split()
            return ids[0] if ids else None
        return wait_for(search, timeout, 0.2)

    def shown_window(self, title):
        """find_window's window, which a test needs: fails the test, with what the
        program wrote on its error stream, when no window titled `title` shows."""
        window = self.find_window(title)
        if window is None:
            raise AssertionError("no window titled %s:\n%s" % (title, self.program_errors()))
        return window

    def client_geometry(self, window):
        """(x, y, width, height) of the window's client area on the screen."""
        info = self.run(["xwininfo", "-id", window]).stdout
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        return (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                int(values["Width"]), int(values["Height"]))

    def screenshot(self, box=None):
        image = ImageGrab.grab(xdisplay=self.display)
        if box:
            x, y, width, height = box
            image = image.crop((x, y, x + width, y + height))
        return image

    def colours(self, points):
        """The (r, g, b) of each of the screen's `points`, read without a screenshot."""
        if not self._screen_points:
            self._screen_points = ScreenPoints(self.display)
        return self._screen_points.colours(points)

    def pointer(self):
        """(x, y) of the pointer on the screen."""
        shell_lines = self.run(["xdotool", "getmouselocation", "--shell"]).stdout.split()
        found = dict(line.partition("=")[::2] for line in shell_lines)
        return int(found["X"]), int(found["Y"])

    def move(self, x, y):
        # xdotool's --sync waits for the pointer to move, which it never does when it
        # already stands there.
        if self.pointer() != (x, y):
            self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def click(self, x, y):
        self.move(x, y)
        self.run(["xdotool", "click", "1"])

    def close_window(self, title, timeout=PATIENCE):
        """A user's close: the window manager sends the window titled `title` its close
        request, once it manages the window (a window's page can run before then).
        Whether the request was sent."""
        return bool(wait_for(lambda: self.run(["wmctrl", "-F", "-c", title]).returncode == 0, timeout, 0.1))

    def close(self):
        if self._screen_points:
            self._screen_points.close()
            self._screen_points = None
        # The last started first, the display last: a program ends on its quit signal
        # while its display is still there. Each is waited for with the rest of its
        # process group, which can outlive it (the program under dbus-run-session).
        for process in reversed(self._processes):
            def ended():
                return process.poll() is not None and not XSession.processes_left(process)
            for ending in (signal.SIGTERM, signal.SIGKILL):
                if ended():
                    break
                try:
                    os.killpg(process.pid, ending)
                except ProcessLookupError:
                    pass
                wait_for(ended, 30)
            process.wait()
        # A sanitized build checks for leaks as each program ends; whatever the test
        # looked at, a leak fails it.
        self._keep_program_errors()
        leak_reports = [errors for errors in self._earlier_errors if LEAK_CHECK_FAILURE in errors]
        self._earlier_errors = []
        shutil.rmtree(self.folder, ignore_errors=True)
        if not self._guard.stdin.closed:
            # Nothing is left for it to end.
            self._guard.stdin.close()
            self._guard.wait()
        if leak_reports:
            raise AssertionError("the leak check failed in a program of the session:\n" + leak_reports[0])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def json_lines(text):
    """The JSON objects among the lines of `text`, in order."""
    found = []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("{"):
            try:
                found.append(json.loads(line))
            except ValueError:
                pass
    return found


def run_tests(module_name="__main__"):
    """Runs the test module's tests, or one shard of them: with TOLVAN_TEST_SHARD set
    to "K/N", the K-th of N shares, dealt round-robin. A test class whose tests look
    at one shared run (its `shares_one_run` set) goes whole into one share; of any
    other class each test is a share of its own. Exits with the run's outcome."""
    import sys
    import unittest

    loader = unittest.defaultTestLoader
    units = []
    for case in loader.loadTestsFromModule(sys.modules[module_name]):
        tests = list(case)
        if tests and getattr(type(tests[0]), "shares_one_run", False):
            units.append(tests)
        else:
            units.extend([test] for test in tests)
    shard = os.environ.get("TOLVAN_TEST_SHARD")
    if shard:
        number, count = (int(part) for part in shard.split("/"))
        units = units[number - 1::count]
    suite = unittest.TestSuite(test for unit in units for test in unit)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
