"""An X server of the window tests' own (Xvfb) and a finger that moves the real pointer on it.

The finger goes through xdotool, so the game gets its input the way a desktop player's mouse
gives it: motion events from the X server at the pace of the hand, not frames of a script.
"""

import math
import os
import shutil
import subprocess
import threading
import time
from pathlib import Path

# Motion events come this often while the finger moves: as often as a touch screen reports (a
# desktop mouse reports about twice as often).
MOTION_HZ = 60


class DisplayUnavailable(Exception):
    """No X server could be started here (no Xvfb, or it would not come up)."""


def _display_taken(number):
    return Path(f"/tmp/.X{number}-lock").exists() or Path(f"/tmp/.X11-unix/X{number}").exists()


# Sessions side by side start their servers one after another, each on a number of its own.
_starting = threading.Lock()


def _came_up(server, number, timeout=10):
    """True once this server (not another on the same number) listens on the display."""
    socket = Path(f"/tmp/.X11-unix/X{number}")
    lock = Path(f"/tmp/.X{number}-lock")
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline and server.poll() is None:
        if socket.exists():
            try:
                ours = int(lock.read_text().strip()) == server.pid
            except (OSError, ValueError):
                ours = None
            if ours is False:
                return False
            # The socket is there before the server takes clients; on a busy machine a program
            # started at once finds "no X server". It is up once a client gets an answer.
            if ours and _answers(number):
                return True
        time.sleep(0.05)
    return False


def _answers(number):
    probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=dict(os.environ, DISPLAY=f":{number}"),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=10)
    return probe.returncode == 0


class XDisplay:
    """Xvfb on the first free display from `first` upward; stopped when the block ends."""

    def __init__(self, first=70, size=(800, 1400)):
        self.first = first
        self.size = size
        self.name = None
        self.server = None

    def __enter__(self):
        for tool in ("Xvfb", "xdotool"):
            if not shutil.which(tool):
                raise DisplayUnavailable(f"{tool} is missing (scripts/deps installs it)")
        with _starting:
            for number in range(self.first, self.first + 60):
                if _display_taken(number):
                    continue
                # -noreset: when its last client leaves, Xvfb otherwise starts itself over, and a
                # game connecting in that moment (right after the probe below) finds no X server.
                server = subprocess.Popen(
                    ["Xvfb", f":{number}", "-screen", "0", f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp",
                     "-noreset"],
                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if _came_up(server, number):
                    self.name, self.server = f":{number}", server
                    return self
                # Another server took the number meanwhile: try the next one.
                if server.poll() is None:
                    server.terminate()
                server.wait()
        raise DisplayUnavailable(f"no X server would start on :{self.first} to :{self.first + 59}")

    def __exit__(self, *exc):
        if self.server:
            self.server.terminate()
            try:
                self.server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.server.kill()
                self.server.wait()

    def env(self):
        return dict(os.environ, DISPLAY=self.name)

    def xdotool(self, *args, timeout=30):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True, text=True,
                              timeout=timeout)


class Finger:
    """The pointer of an X display over one window, in the game's screen pixels (origin bottom left).

    Each gesture is one xdotool command chain, so the motion keeps its pace however busy the
    machine is with starting programs.
    """

    def __init__(self, display, window_origin, screen_height, motion_hz=MOTION_HZ):
        self.display = display
        self.step_seconds = 1.0 / motion_hz
        self.origin = window_origin
        self.height = screen_height
        self.at = None

    def _root(self, point):
        x, y = point
        return round(self.origin[0] + x), round(self.origin[1] + self.height - y)

    def _run(self, chain):
        total = sum(float(chain[i + 1]) for i, word in enumerate(chain) if word == "sleep")
        result = self.display.xdotool(*chain, timeout=30 + total)
        if result.returncode != 0:
            raise RuntimeError("xdotool failed: " + result.stderr.strip())

    def _moves(self, to, speed):
        """The chain that moves from where the finger is to `to` at `speed` pixels a second."""
        start = self.at or to
        seconds = math.dist(start, to) / speed
        steps = max(1, round(seconds / self.step_seconds))
        chain = []
        for i in range(1, steps + 1):
            k = i / steps
            point = (start[0] + (to[0] - start[0]) * k, start[1] + (to[1] - start[1]) * k)
            chain += ["mousemove", *self._root(point), "sleep", f"{seconds / steps:.4f}"]
        self.at = to
        return chain

    def place(self, point):
        """Puts the pointer at a point without a press (a hand coming in from outside)."""
        self._run(["mousemove", *self._root(point)])
        self.at = point

    def press(self, point):
        self.place(point)
        self._run(["mousedown", "1"])

    def release(self):
        self._run(["mouseup", "1"])

    def tap(self, point, held):
        self.place(point)
        self._run(["mousedown", "1", "sleep", f"{held}", "mouseup", "1"])

    def strokes(self, points, speed):
        """Moves through the points one after another at `speed`, in one go."""
        chain = []
        for p in points:
            chain += self._moves(p, speed)
        self._run(chain)

    def key(self, name):
        self._run(["key", name])
