"""A sound server for a test session, as a desktop has one: Debian's pulseaudio with
one null sink, on a socket of its own in the session's folder, and recordings of
what that sink was given, read from its monitor.

The server is the session's only one: no system or user-wide daemon is asked, none
is spawned, and its runtime and state folders lie in the session's folder. It
suspends a sink left idle for five seconds, as a desktop's does."""

import os
import subprocess

import numpy

from waiting import wait_for

SINK = "tolvan_speakers"
RATE = 44100  # the sink's rate: what the game's sounds are made at
CLIENT_CONFIG = "autospawn = no\n"


def client_config(folder):
    """A PulseAudio client configuration in `folder` that spawns no server: a program
    that finds none plays nowhere instead of starting a daemon that outlives it."""
    path = os.path.join(folder, "pulse-client.conf")
    with open(path, "w") as config:
        config.write(CLIENT_CONFIG)
    return path


class SoundServer:
    def __init__(self, folder, start, env):
        """Starts the server with `start`, the session's own way of starting a process
        that ends with the session; `answers` tells once it is ready."""
        self.folder = os.path.join(folder, "pulse")
        for name in ("runtime", "state", "home"):
            os.makedirs(os.path.join(self.folder, name), mode=0o700, exist_ok=True)
        # Not in the runtime folder's "pulse/native", where a program given no server
        # address would look for one.
        self.address = "unix:" + os.path.join(self.folder, "native")
        self._start = start
        self.env = {
            "PATH": env["PATH"],
            "HOME": os.path.join(self.folder, "home"),
            "XDG_RUNTIME_DIR": os.path.join(self.folder, "runtime"),
            "PULSE_RUNTIME_PATH": os.path.join(self.folder, "runtime"),
            "PULSE_STATE_PATH": os.path.join(self.folder, "state"),
            "PULSE_CLIENTCONFIG": env["PULSE_CLIENTCONFIG"],
        }
        self.log = os.path.join(self.folder, "server.log")
        self.process = start(["pulseaudio", "--daemonize=no", "--system=no", "--use-pid-file=no",
                              "--exit-idle-time=-1", "-n",
                              "--log-target=file:" + self.log,
                              "--load=module-null-sink sink_name=" + SINK + " rate=%d" % RATE,
                              "--load=module-native-protocol-unix auth-anonymous=1 socket=" + self.address[5:],
                              "--load=module-suspend-on-idle"], env=self.env)

    def answers(self):
        """Whether the server runs and answers on its socket."""
        if self.process.poll() is not None:
            return False
        asked = subprocess.run(["pactl", "--server=" + self.address, "info"], env=self.env,
                               capture_output=True, timeout=30)
        return asked.returncode == 0

    def server_log(self):
        try:
            with open(self.log, errors="replace") as log:
                return log.read()
        except OSError:
            return "(no log)"

    def record(self, name="recording"):
        """Starts recording what the sink is given; the recording runs until stopped."""
        return Recording(self, os.path.join(self.folder, name + ".raw"))


class Recording:
    """What the sink's monitor gave from the recording's start: mono samples at RATE.
    While it records the sink is in use and never suspends, so the recording runs on
    without gaps at the sink's own pace."""

    BYTES_PER_SECOND = RATE * 2

    def __init__(self, server, path):
        self.path = path
        with open(path, "wb") as out:
            self.process = server._start(["parec", "--server=" + server.address, "--device=" + SINK + ".monitor",
                                          "--raw", "--format=s16le", "--channels=1", "--rate=%d" % RATE,
                                          "--latency-msec=10"], env=server.env, stdout=out)

    def seconds(self):
        """How far the recording has come: a mark for what comes after it."""
        return os.path.getsize(self.path) / self.BYTES_PER_SECOND

    def wait_until_running(self):
        """Waits for the first samples (the recording's start takes a moment); whether
        they came."""
        return wait_for(lambda: self.seconds() > 0 or self.process.poll() is not None) and self.seconds() > 0

    def wait_until(self, seconds):
        """Waits until the recording has come `seconds` far."""
        if not wait_for(lambda: self.seconds() >= seconds or self.process.poll() is not None):
            raise RuntimeError("the recording stopped at %.2f s" % self.seconds())

    def samples(self):
        """The samples recorded so far, in -1..1."""
        with open(self.path, "rb") as recorded:
            data = recorded.read()
        return numpy.frombuffer(data[:len(data) // 2 * 2], "<i2").astype(numpy.float64) / 32768

    def stop(self):
        self.process.terminate()
        self.process.wait()
