"""Runs of the built game for the window tests: a headless probe that learns where things are on
the screen, and a window run that a finger plays from outside and `--check` judges at the end."""

import json
import os
import re
import shutil
import signal
import subprocess
import time

SCREEN = (720, 1280)
# A window run ends when the finger is done; this many frames stop it in any case.
SAFETY_FRAMES = 60000


# What the probe dumps: the scene's canvas, and the ad module's objects, which live beside it
# (the reward chest comes up over whatever is on screen).
PROBED_ROOTS = ("Canvas", "AdModuleManager")


class Layout:
    """The objects of some `dump`s (path -> dumped object with its centre on screen)."""

    def __init__(self, *dumps):
        self.objects = {}
        for dump in dumps:
            self._add(dump)

    def _add(self, node):
        self.objects[node["path"]] = node
        for child in node.get("children", []):
            self._add(child)

    def __contains__(self, path):
        return path in self.objects

    def screen(self, path):
        if path not in self.objects:
            raise KeyError(f"the probe found no object {path}")
        x, y = self.objects[path]["screen"]
        return (x, y)

    def field(self, path, component, name):
        for c in self.objects[path].get("components", []):
            if c["type"] == component:
                return c["fields"][name]
        raise KeyError(f"no {component}.{name} on {path}")

    def has_component(self, path, component):
        return any(c["type"] == component for c in self.objects.get(path, {}).get("components", []))


def write_settings(data_dir, settings):
    data_dir.mkdir(parents=True, exist_ok=True)
    if settings:
        (data_dir / "settings.json").write_text(json.dumps(settings))


def run_headless(kiddoc, work, scene, settings, script_lines, seed, checks=None):
    """Plays the lines as a script headless, on a fresh copy of the settings, with the window
    run's seed and screen; (exit code, output). With checks they are judged at the end."""
    work.mkdir(parents=True, exist_ok=True)
    data = work / "data"
    shutil.rmtree(data, ignore_errors=True)
    write_settings(data, settings)
    script = work / "play.script"
    script.write_text("\n".join(script_lines) + "\n")
    args = [str(kiddoc), "--script", str(script), "--data-dir", str(data), "--seed", str(seed),
            "--screen", f"{SCREEN[0]}x{SCREEN[1]}"]
    if scene:
        args += ["--scene", scene]
    if checks is not None:
        (work / "end.check").write_text("\n".join(checks) + "\n")
        args += ["--check", str(work / "end.check")]
    result = subprocess.run(args, capture_output=True, text=True, timeout=300,
                            env=dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy"))
    return result.returncode, result.stdout + result.stderr


def probe(kiddoc, work, scene, settings, script_lines, seed):
    """The screen after the lines, played headless: the layout of a dump of each probed root."""
    dumps_asked = [f"dump {root}" for root in PROBED_ROOTS]
    code, output = run_headless(kiddoc, work, scene, settings, script_lines + dumps_asked, seed)
    dumps = [line for line in output.splitlines() if line.startswith("{")]
    if len(dumps) < len(PROBED_ROOTS):
        raise RuntimeError(f"the headless probe failed ({code}):\n{output[-3000:]}")
    return Layout(*map(json.loads, dumps[-len(PROBED_ROOTS):]))


class WindowRun:
    """The game in a real window of the display, judged by a check file once it ends."""

    def __init__(self, kiddoc, display, work, scene, settings, checks, seed, extra_args=()):
        self.display = display
        self.work = work
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir(parents=True)
        self.data = work / "data"
        write_settings(self.data, settings)
        self.check_file = work / "end.check"
        self.check_file.write_text("\n".join(checks) + "\n")
        self.screenshot = work / "end.png"
        self.log = open(work / "window.out", "w")
        args = [str(kiddoc), "--screen", f"{SCREEN[0]}x{SCREEN[1]}", "--data-dir", str(self.data), "--seed", str(seed),
                "--check", str(self.check_file), "--frames", str(SAFETY_FRAMES), "--screenshot", str(self.screenshot)]
        if scene:
            args += ["--scene", scene]
        args += list(extra_args)
        env = display.env()
        # A real window even where the tests around run with SDL's dummy drivers.
        env["SDL_VIDEODRIVER"] = "x11"
        env["SDL_AUDIODRIVER"] = "dummy"
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.window = None

    def open(self, timeout=30):
        """Waits until the window is shown; its top left corner on the display."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError(f"the game ended before its window showed ({self.process.returncode})")
            found = self.display.xdotool("search", "--onlyvisible", "--pid", self.process.pid)
            ids = found.stdout.split()
            if ids:
                self.window = ids[0]
                geometry = self.display.xdotool("getwindowgeometry", "--shell", self.window).stdout
                values = dict(line.split("=", 1) for line in geometry.split() if "=" in line)
                return int(values["X"]), int(values["Y"])
            time.sleep(0.1)
        raise RuntimeError("the game's window did not show")

    def finish(self, timeout=60):
        """Ends the run as closing the window would (SDL turns SIGTERM into a quit), then returns
        (exit code, output)."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            code = self.process.wait()
        self.log.close()
        return code, (self.work / "window.out").read_text(errors="replace")

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if not self.log.closed:
            self.log.close()


def check_summary(output):
    """(passed, failed, failed lines) of the check file's summary at the end of the output."""
    found = re.findall(r"^(\d+) passed, (\d+) failed$", output, re.M)
    failed_lines = [line for line in output.splitlines() if ".check:" in line]
    if not found:
        return 0, -1, failed_lines
    passed, failed = found[-1]
    return int(passed), int(failed), failed_lines
