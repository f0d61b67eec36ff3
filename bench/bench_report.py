#!/usr/bin/env python3
"""Measures the game against its performance goals and prints one line per goal.

Whole-process runs (first frame, libraries, idle CPU) are paired with the bare SDL2 program
built from bench/bare_sdl_window.cpp, run by run, in a real window under an X server (Xvfb when
none is given). Function timings come from the Google Benchmark programs. Medians throughout.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import idle_screens

FRAME_MS = 1000.0 / 60.0
CHEST_SEEN = {"HasBeenShowChestPanel": 1}


def parse_args():
    p = argparse.ArgumentParser()
    p.add_argument("--build", required=True, help="the release build folder")
    p.add_argument("--programs", help="take the game and the bench programs from this folder (laid out as the build's) "
                                      "instead, to measure an older build with today's rows")
    p.add_argument("--runs", type=int, default=15, help="paired start runs")
    p.add_argument("--idle-seconds", type=float, default=10.0)
    p.add_argument("--idle-runs", type=int, default=3, help="idle runs, every window side by side in each (medians)")
    p.add_argument("--idle-only", action="store_true", help="measure the idle row only (KIDDOC_RENDERER passes through)")
    p.add_argument("--bot-runs", type=int, default=11, help="whole bot runs headless")
    p.add_argument("--headless-only", action="store_true",
                   help="only the rows that need no window (frame timings, the bot, triggers, size)")
    return p.parse_args()


class Display:
    """The X display for window runs: KIDDOC_BENCH_DISPLAY (default :27), started with Xvfb if needed."""

    def __init__(self):
        self.name = os.environ.get("KIDDOC_BENCH_DISPLAY", ":27")
        self.server = None

    def __enter__(self):
        socket = Path("/tmp/.X11-unix") / ("X" + self.name.lstrip(":"))
        if not socket.exists():
            if not shutil.which("Xvfb"):
                sys.exit("bench: Xvfb is missing (scripts/deps installs it)")
            self.server = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "1280x1400x24", "-nolisten", "tcp", "-noreset"],
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(50):
                if socket.exists():
                    break
                time.sleep(0.1)
        return self

    def __exit__(self, *exc):
        if self.server:
            self.server.terminate()
            self.server.wait()


class Runner:
    def __init__(self, build: Path, display: str, assets: Path):
        self.game = build / "kiddoc"
        # The engine demo is a test scene: it plays in the game built with the test components.
        self.test_game = build / "tests" / "kiddoc_e2e"
        self.demo_scene = Path(__file__).resolve().parent.parent / "tests" / "e2e" / "fixtures" / "engine_demo.json"
        self.bare = build / "bench" / "bare_sdl_window"
        self.bench = build / "bench"
        self.build = build
        self.assets = assets
        self.data = Path(tempfile.mkdtemp(prefix="kiddoc-bench-"))
        self.window_env = dict(os.environ, DISPLAY=display, KIDDOC_ASSETS=str(assets))
        self.window_env.pop("SDL_VIDEODRIVER", None)
        self.headless_env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", KIDDOC_ASSETS=str(assets))
        self.count = 0

    def fresh_data(self):
        self.count += 1
        return str(self.data / str(self.count))

    def game_args(self, scene=None, screen="720x1280", game=None, settings=None):
        data = self.fresh_data()
        if settings:
            idle_screens.game_run.write_settings(Path(data), settings)
        args = [str(game or self.game), "--screen", screen, "--data-dir", data]
        if scene:
            args += ["--scene", scene]
        return args

    def timed(self, args, env):
        start = time.perf_counter()
        subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        return (time.perf_counter() - start) * 1000.0

    def libraries(self, args):
        env = dict(self.window_env, LD_DEBUG="libs")
        out = subprocess.run(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
        return len({line.split("calling init:")[1].strip() for line in out.splitlines() if "calling init:" in line})

    def cpu_seconds(self, pid):
        """CPU time of all the process's threads, in nanoseconds where the kernel keeps it (an idle
        window spends a few clock ticks a second, too coarse for a goal of half a percent)."""
        try:
            total = 0
            for task in Path(f"/proc/{pid}/task").iterdir():
                total += int((task / "schedstat").read_text().split()[0])
            return total / 1e9
        except (OSError, ValueError, IndexError):
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")  # utime + stime

    def peak_rss_mb(self, pid):
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
        return 0.0

    def idle(self, seconds, runs):
        """CPU share of one core over `seconds` of a still screen, every window open side by side,
        `runs` times over (medians, each run paired with the bare program's); and peak memory."""
        shares = {}
        rss = {}
        for _ in range(runs):
            share, peak = self.idle_run(seconds)
            for k in share:
                shares.setdefault(k, []).append(share[k])
                rss[k] = max(rss.get(k, 0.0), peak[k])
        return {k: statistics.median(v) for k, v in shares.items()}, rss

    def idle_run(self, seconds):
        procs = {}
        try:
            # The played screens first: each must be the top window while the finger plays it.
            for name, (size, play_on) in idle_screens.played_screens().items():
                procs[name] = idle_screens.start_played(self.game, self.window_env["DISPLAY"], self.data / "play",
                                                        self.fresh_data(), self.window_env, size, play_on)
            cases = {
                "bare": [str(self.bare), "--idle", str(seconds + 12)],
                "first scene": self.game_args(screen="450x800"),
                # The reward chest comes over the first start only; a child sits on the screens after.
                "menu": self.game_args("MainScene", screen="450x800", settings=CHEST_SEEN),
                "menu 720x1280": self.game_args("MainScene", settings=CHEST_SEEN),
                "selection": self.game_args("CharacterSelect", screen="450x800", settings=CHEST_SEEN),
                "selection 720x1280": self.game_args("CharacterSelect", settings=CHEST_SEEN),
            }
            if self.test_game.exists():
                cases["demo"] = self.game_args(str(self.demo_scene), screen="450x800", game=self.test_game)
            for k, a in cases.items():
                procs[k] = subprocess.Popen(a, env=self.window_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # The last levels are still behind the loading curtain; then three seconds untouched.
            time.sleep(idle_screens.CURTAIN + 3)
            before = {k: self.cpu_seconds(p.pid) for k, p in procs.items()}
            start = time.perf_counter()
            time.sleep(seconds)
            after = {k: self.cpu_seconds(p.pid) for k, p in procs.items()}
            elapsed = time.perf_counter() - start
            rss = {k: self.peak_rss_mb(p.pid) for k, p in procs.items()}
        finally:
            for p in procs.values():
                p.terminate()
            for p in procs.values():
                p.wait()
        return {k: 100.0 * (after[k] - before[k]) / elapsed for k in procs}, rss

    def peak_memory_with_sound(self, seconds=6.0):
        """Peak memory (MiB) of every screen a child sits on, each in its own window, with a sound
        device (SDL's dummy driver, which mixes like a real one), so the music counts."""
        env = dict(self.window_env, SDL_AUDIODRIVER="dummy")
        cases = {}
        for scene in ("MainScene", "CharacterSelect", "Level"):
            for screen in ("450x800", "720x1280"):
                cases[f"{scene} {screen}"] = self.game_args(scene, screen=screen)
        procs = {k: subprocess.Popen(a, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL) for k, a in cases.items()}
        time.sleep(seconds)
        rss = {k: self.peak_rss_mb(p.pid) for k, p in procs.items()}
        for p in procs.values():
            p.terminate()
        for p in procs.values():
            p.wait()
        return rss

    def gbench(self, program, repetitions=5):
        out = subprocess.run([str(self.bench / program), "--benchmark_format=json",
                              f"--benchmark_repetitions={repetitions}", "--benchmark_min_time=0.3"],
                             env=self.headless_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        results = {}
        for b in json.loads(out.stdout)["benchmarks"]:
            if b.get("aggregate_name") == "median" or (repetitions == 1 and b.get("run_type") == "iteration"):
                results[b["run_name"]] = b
        return results

    def baked_pictures(self):
        """The folder the game reads its baked pictures from, as the game itself reports it."""
        out = subprocess.run([str(self.game), "--paths"], env=self.headless_env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout
        for line in out.splitlines():
            if line.startswith("baked pictures:"):
                folder = Path(line.split(":", 1)[1].strip())
                return folder if folder.is_dir() else None
        return None

    def stripped_size(self, program):
        with tempfile.TemporaryDirectory() as tmp:
            copy = Path(tmp) / program.name
            subprocess.run(["strip", "--strip-all", "-o", str(copy), str(program)], check=True)
            return copy.stat().st_size

    def bot_runs(self, runs):
        """Whole bot runs headless on fresh data folders: the game time the bot reports, and the median
        wall and CPU seconds (the worker threads' included) of a run, process start to exit."""
        game_s, wall, cpu = None, [], []
        for _ in range(runs):
            args = [str(self.game), "--headless", "--bot", "--data-dir", self.fresh_data()]
            start = time.perf_counter()
            proc = subprocess.Popen(args, env=self.headless_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    text=True)
            out = proc.stdout.read()
            _, _, usage = os.wait4(proc.pid, 0)
            wall.append(time.perf_counter() - start)
            cpu.append(usage.ru_utime + usage.ru_stime)
            told = [float(line.split()[2]) for line in out.splitlines() if line.startswith("game time:")]
            # A build from before the bot told its whole time: its patients' times (the menus left out).
            game_s = told[0] if told else sum(float(line.split("tools, ")[1].split(" s of game time")[0])
                                              for line in out.splitlines() if "s of game time" in line)
        return game_s, statistics.median(wall), statistics.median(cpu)

    def headless_peak_rss_mb(self, script):
        args = [str(self.game), "--headless", "--script", str(script), "--data-dir", self.fresh_data(),
                "--screenshot-dir", str(self.data / "shots")]
        proc = subprocess.Popen(args, env=self.headless_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, _, usage = os.wait4(proc.pid, 0)
        return usage.ru_maxrss / 1024.0


def in_unit(bench, unit):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
    return bench["real_time"] * scale[bench["time_unit"]] / scale[unit]


def verdict(ratio, at_most=True):
    return "holds" if (ratio <= 1.0 if at_most else ratio >= 1.0) else "misses"


def tree_size(path: Path):
    return sum(f.stat().st_size for f in path.rglob("*") if f.is_file())


def headless_rows(r, root, build, assets, bot_runs, window_rss):
    """The rows measured without a window: Google Benchmark programs, the bot, the size."""
    rows = []
    level = r.gbench("level_bench")
    drawn = in_unit(level["LevelFrameWithRender"], "ms")
    rows.append(("level frame with software render at 720x1280 (<= 25% of 16.7 ms)",
                 f"{drawn:.2f} ms ({100 * drawn / FRAME_MS:.0f}%)", drawn / (0.25 * FRAME_MS), True))

    patient = r.gbench("patient_bench", repetitions=3)
    plain = patient["PatientPlayedHeadless/screenshots:0/real_time"]["x_real_time"]
    shots = patient["PatientPlayedHeadless/screenshots:1/real_time"]["x_real_time"]
    shot_ms = in_unit(level["LevelScreenshot"], "ms")
    # The goal is the play; the script's screenshots (each a full software paint and a PNG of
    # 720 x 1280) are reported beside it, as the checks of a test run rather than part of a game.
    script_shots = sum(1 for line in (root / "tests" / "e2e" / "patient0.script").read_text().splitlines()
                       if line.split()[:1] == ["screenshot"])
    rows.append(("a whole patient played headless (>= 500x real time)",
                 f"{plain:.0f}x; with the script's {script_shots} screenshots {shots:.0f}x (a screenshot {shot_ms:.1f} ms)",
                 plain / 500.0, False))

    bare_frame = in_unit(level["LevelFrameWithoutRender"], "us")
    rows.append(("level frame without render (<= 1% of 16.7 ms)", f"{bare_frame:.1f} us",
                 bare_frame / (10 * FRAME_MS), True))

    game_s, wall_s, cpu_s = r.bot_runs(bot_runs)
    rows.append(("the whole bot run headless, process start to exit (>= 2,000x real time)",
                 f"{game_s:.1f} s of game in {wall_s:.3f} s = {game_s / wall_s:,.0f}x (CPU {cpu_s:.3f} s = "
                 f"{game_s / cpu_s:,.0f}x); median of {bot_runs} runs, load average {os.getloadavg()[0]:.1f}",
                 game_s / wall_s / 2000.0, False))

    triggers = r.gbench("trigger_scaling_bench", repetitions=3)
    step = {k.split("/", 1)[1]: in_unit(v, "ms") for k, v in triggers.items()}
    at100 = step["copies:100/moving:1"]
    rows.append(("trigger step at 100 copies of the level's trigger shapes (<= 1 ms a frame, linear in moving bodies)",
                 f"{at100 * 1000:.1f} us with one tool moving (1 copy {step['copies:1/moving:1'] * 1000:.1f} us, "
                 f"10 copies {step['copies:10/moving:1'] * 1000:.1f} us); "
                 f"10 tools moving {step['copies:100/moving:10'] * 1000:.1f} us, "
                 f"100 tools moving {step['copies:100/moving:100'] * 1000:.1f} us", at100 / 1.0, True))

    load = in_unit(level["LevelLoad"], "ms")
    script = root / "tests" / "e2e" / "patient0.script"
    rss = r.headless_peak_rss_mb(script)
    baked = r.baked_pictures()
    # Sounds (their sources and the clips the build renders) are counted apart.
    sound_bytes = tree_size(assets / "sounds") + (tree_size(build / "sounds") if (build / "sounds").is_dir() else 0)
    binary = r.stripped_size(r.game)
    baked_bytes = tree_size(baked) if baked else 0
    size = (binary + tree_size(assets) - tree_size(assets / "sounds") + baked_bytes) / 2**20
    sounds = sound_bytes / 1e6
    worst_ratio = max(load / 10.0, rss / 60.0)
    window = (f" (window: level {window_rss['level 0']:.0f} MiB, bare {window_rss['bare']:.0f} MiB)"
              if window_rss else "")
    rows.append(("level load <= 10 ms; peak RSS <= 60 MB",
                 f"load {load:.2f} ms; peak RSS {rss:.0f} MiB headless{window}", worst_ratio, True))
    rows.append(("stripped binary + assets + baked pictures <= 8 MiB; sounds apart <= 3 MB",
                 f"{size:.2f} MiB (binary {binary / 2**20:.2f}, baked pictures {baked_bytes / 2**20:.2f} MiB in "
                 f"{baked or 'no folder'}); sounds {sounds:.2f} MB", max(size / 8.0, sounds / 3.0), True))
    return rows


def main():
    args = parse_args()
    build = Path(args.build).resolve()
    root = Path(__file__).resolve().parent.parent
    assets = root / "assets"
    programs = Path(args.programs).resolve() if args.programs else build
    if args.headless_only:
        r = Runner(programs, "", assets)
        rows = headless_rows(r, root, build, assets, args.bot_runs, None)
        shutil.rmtree(r.data, ignore_errors=True)
        print_rows(rows)
        return
    with Display() as display:
        r = Runner(programs, display.name, assets)
        rows = []

        idle, window_rss = r.idle(args.idle_seconds, args.idle_runs)
        played = list(idle_screens.played_screens())
        screens = ["menu", "menu 720x1280", "selection", "selection 720x1280"] + played
        rows.append(("idle CPU of every screen a child sits on, 450x800 and 720x1280 (<= 0.5% of a core)",
                     ", ".join(f"{k} {idle[k]:.2f}%" for k in ["first scene"] + screens) +
                     (f", engine demo (nothing animated) {idle['demo']:.2f}%" if "demo" in idle else "") +
                     f" (bare SDL2 {idle['bare']:.2f}%; medians of {args.idle_runs} runs)",
                     max(idle[k] for k in screens) / 0.5, True))
        rows.append(("peak memory of the menu and selection windows (<= 60 MiB)",
                     ", ".join(f"{k} {window_rss[k]:.1f} MiB" for k in screens[:4]) + f" (bare SDL2 {window_rss['bare']:.1f} MiB)",
                     max(window_rss[k] for k in screens[:4]) / 60.0, True))
        if args.idle_only:
            shutil.rmtree(r.data, ignore_errors=True)
            print(f"window peak RSS: level 0 {window_rss['level 0']:.0f} MiB, bone panel {window_rss['bone panel']:.0f} MiB")
            for goal, figure, ratio, at_most in rows:
                print(f"{goal}\n    {figure}\n    ratio to the goal {ratio:.2f}: {verdict(ratio, at_most)}")
            return

        with_sound = r.peak_memory_with_sound()
        names = {"MainScene": "menu", "CharacterSelect": "selection", "Level": "level"}
        rows.append(("peak memory of every screen in a window with a sound device (<= 60 MiB)",
                     ", ".join(f"{names[k.split()[0]]} {k.split()[1]} {v:.1f} MiB" for k, v in with_sound.items()),
                     max(with_sound.values()) / 60.0, True))

        starts = {"bare": [], "first scene": [], "splash": [], "level": []}
        for _ in range(args.runs):
            starts["bare"].append(r.timed([str(r.bare)], r.window_env))
            starts["first scene"].append(r.timed(r.game_args() + ["--frames", "1"], r.window_env))
            starts["splash"].append(r.timed(r.game_args("Splash") + ["--frames", "1"], r.window_env))
            starts["level"].append(r.timed(r.game_args("Level") + ["--frames", "1"], r.window_env))
        bare_ms = statistics.median(starts["bare"])
        paired = {k: statistics.median(g / b for g, b in zip(starts[k], starts["bare"]))
                  for k in ("first scene", "splash", "level")}
        libs_game = r.libraries(r.game_args() + ["--frames", "1"])
        libs_bare = r.libraries([str(r.bare)])
        rows.append(("first drawn frame in a window (<= 1.5x bare SDL2)",
                     f"first scene {statistics.median(starts['first scene']):.1f} ms ({paired['first scene']:.2f}x), "
                     f"level {statistics.median(starts['level']):.1f} ms ({paired['level']:.2f}x), bare {bare_ms:.1f} ms; "
                     f"{libs_game} libraries against {libs_bare}", max(paired["first scene"], paired["level"]) / 1.5, True))
        slowest = max(range(args.runs), key=lambda i: starts["splash"][i] / starts["bare"][i])
        rows.append(("first picture (splash) and the level's first frame in a window (<= 1.2x bare SDL2)",
                     f"splash {statistics.median(starts['splash']):.1f} ms ({paired['splash']:.2f}x, slowest run "
                     f"{starts['splash'][slowest]:.1f} ms against bare {starts['bare'][slowest]:.1f} ms), "
                     f"level {paired['level']:.2f}x, bare {bare_ms:.1f} ms; {args.runs} paired runs",
                     max(paired["splash"], paired["level"]) / 1.2, True))

        rows.extend(headless_rows(r, root, build, assets, args.bot_runs, window_rss))
        shutil.rmtree(r.data, ignore_errors=True)

    print_rows(rows)


def print_rows(rows):
    for goal, figure, ratio, at_most in rows:
        print(f"{goal}\n    {figure}\n    ratio to the goal {ratio:.2f}: {verdict(ratio, at_most)}")


if __name__ == "__main__":
    main()
