"""A session's plan: what the finger does from the window's first frame on, and what the check
file judges at the end.

Each gesture has two forms: the finger's (played through X at the hand's pace) and a script line
(played headless in frames of 1/60 s). The headless form is the probe: it learns where things are
on the screen at a point of the session (a popup only lays out once it is open), and it plays the
whole session once more to show what the same input does in a script.
"""

import math

# The speeds and sizes of a child's hand.
STROKE = 80          # px, one way of a back-and-forth rub
RUB_SPEED = 300      # px/s
MOVE_SPEED = 300     # px/s, carrying a tool from the shelf
TAP_HOLD = 0.08      # s between press and release of a tap
# How far a settling screen takes: a popup opens or closes in 1.2 s.
POPUP_SETTLE = 1.5


class NeedLayout(Exception):
    """The plan needs to know the screen at gesture `index`; the probe finds out and the plan is
    made again from the start."""

    def __init__(self, index):
        super().__init__(index)
        self.index = index


class Stuck(Exception):
    """The game did not do what the plan goes on from (seen by the probe, headless): the session
    can be planned no further."""


def _fmt(v):
    return f"{v:.1f}"


class Plan:
    def __init__(self, layouts, measured=None):
        self.layouts = layouts  # gesture index -> Layout seen by the probe there
        # (rub tool, strokes): that tool's first spot gets the strokes and is measured, not judged
        self.measured = measured
        self.rubbed = []        # the rub tools used, in order
        self.stuck = None       # why the plan ends early (Stuck), None when it is whole
        self.gestures = []      # (finger method name, args, script lines)
        self.checks = []
        self.at = None          # where the finger is (screen pixels, origin bottom left)
        self.pressed = False

    # -- what the plan knows ------------------------------------------------------------------
    def look(self):
        """The screen as it stands now (after the gestures so far)."""
        index = len(self.gestures)
        if index not in self.layouts:
            raise NeedLayout(index)
        return self.layouts[index]

    def script_lines(self, upto=None):
        lines = []
        for _, _, script in self.gestures[:upto]:
            lines += script
        return lines

    def expect(self, line):
        self.checks.append(line)

    # -- gestures -----------------------------------------------------------------------------
    def _add(self, method, args, script):
        self.gestures.append((method, args, script))

    def wait(self, seconds):
        self._add("wait", (seconds,), [f"wait {seconds:.3f}"])

    def press(self, point):
        self._add("press", (point,), [f"down {_fmt(point[0])} {_fmt(point[1])}"])
        self.at, self.pressed = point, True

    def release(self):
        self._add("release", (), ["up"])
        self.pressed = False

    def tap(self, point):
        # down, a frame, up, a frame: as long as the finger's tap.
        self._add("tap", (point,), [f"tap {_fmt(point[0])} {_fmt(point[1])}"])
        self.at = point

    def move(self, to, speed=MOVE_SPEED):
        self.strokes([to], speed)

    def strokes(self, points, speed):
        script = []
        at = self.at
        for p in points:
            seconds = math.dist(at, p) / speed
            script.append(f"move {_fmt(p[0])} {_fmt(p[1])} {seconds:.3f}")
            at = p
        self._add("strokes", (list(points), speed), script)
        self.at = at

    def circle(self, centre, radius, speed, turns=1.0):
        n = max(8, round(24 * turns))
        points = [(centre[0] + radius * math.cos(2 * math.pi * turns * i / n),
                   centre[1] + radius * math.sin(2 * math.pi * turns * i / n)) for i in range(n + 1)]
        self.move(points[0], speed)
        self.strokes(points[1:], speed)

    def back_key(self):
        self._add("key", ("Escape",), ["key back"])
