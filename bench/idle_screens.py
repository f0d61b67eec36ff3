"""The screens a child sits on, each brought up in a real window for the idle rows.

The main menu and the patient selection are scenes the game starts in. A patient's level and a
mini-game panel are only reached by play: the window tests' finger (xdotool) picks the patient on
the selection, as a child does, and for the panel puts the X-ray on its spot; a headless probe of
the same input tells where to tap. Windows open one after another at the same place, so the
newest, the one being played, is the one on top.
"""

import os
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "window"))

import game_run  # noqa: E402
import treatment  # noqa: E402
from plan import NeedLayout, Plan  # noqa: E402
from play_in_window import play  # noqa: E402
from sessions import CURTAIN, UNLOCKED, choose_patient, tools_of  # noqa: E402
from x_display import Finger  # noqa: E402

SEED = 1
PANEL = "Canvas/BonePanel"


class BenchDisplay:
    """The display the bench's windows open on, as the finger wants it."""

    def __init__(self, name):
        self.name = name

    def env(self):
        return dict(os.environ, DISPLAY=self.name)

    def xdotool(self, *args, timeout=30):
        return subprocess.run(["xdotool", *map(str, args)], env=self.env(), capture_output=True, text=True,
                              timeout=timeout)


def open_bone_panel(plan):
    """Patient 2's level, the X-ray put on its spot: the bone puzzle's panel opens."""
    choose_patient(plan, 2)
    plan.wait(CURTAIN)
    level = plan.look()
    treatment.drop_on_spot(plan, level, f"{tools_of(2)}/XRay")
    if not plan.look().objects.get(PANEL, {}).get("activeInHierarchy"):
        raise RuntimeError(f"bench: {PANEL} did not open")


def make_plan(kiddoc, work, screen, play_on):
    """The gestures of `play_on(plan)` on a screen of this size, with the probe's layouts."""
    game_run.SCREEN = screen
    layouts = {}
    for _ in range(20):
        plan = Plan(layouts)
        try:
            play_on(plan)
            return plan
        except NeedLayout as need:
            layouts[need.index] = game_run.probe(kiddoc, work, "CharacterSelect", UNLOCKED,
                                                 plan.script_lines(need.index), SEED)
    raise RuntimeError("bench: the plan kept asking for new screens")


def window_of(display, process, timeout=30):
    """The shown window of the process: its top left corner on the display."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"bench: the game ended before its window showed ({process.returncode})")
        ids = display.xdotool("search", "--onlyvisible", "--pid", process.pid).stdout.split()
        if ids:
            geometry = display.xdotool("getwindowgeometry", "--shell", ids[0]).stdout
            values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
            return int(values["X"]), int(values["Y"])
        time.sleep(0.1)
    raise RuntimeError("bench: the game's window did not show")


def played_screens():
    """name -> (screen size, what the finger plays from the selection on)."""
    screens = {}
    for size in ((450, 800), (720, 1280)):
        suffix = "" if size == (450, 800) else f" {size[0]}x{size[1]}"
        screens["bone panel" + suffix] = (size, open_bone_panel)
        for patient in range(5):
            screens[f"level {patient}{suffix}"] = (size, lambda plan, p=patient: choose_patient(plan, p))
    return screens


def start_played(kiddoc, display_name, work, data_dir, env, size, play_on):
    """Starts the game on the selection of an installation with every patient unlocked, plays the
    gestures into its window and returns the running process."""
    plan = make_plan(kiddoc, work / "probe", size, play_on)
    game_run.write_settings(Path(data_dir), UNLOCKED)
    args = [str(kiddoc), "--screen", f"{size[0]}x{size[1]}", "--data-dir", str(data_dir), "--seed", str(SEED),
            "--scene", "CharacterSelect"]
    process = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    display = BenchDisplay(display_name)
    try:
        finger = Finger(display, window_of(display, process), size[1])
        play(finger, plan)
    except Exception:
        process.kill()
        process.wait()
        raise
    return process
