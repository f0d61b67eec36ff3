#!/usr/bin/env python3
"""Plays the game in a real window as a child does and judges what it made of the input.

Each session starts the built game in a 720 x 1280 window on an X server of its own (Xvfb on the
first free display from :70 up), moves the real pointer through X at a child's speeds (xdotool),
and ends the run; the game's `--check` judges the scene at the end, and the settings file and the
last frame's screenshot are looked at. The same input is played headless as a script too, so a
fault that only a window shows is named as such.

Exit codes: 0 every session passed, 1 one failed, 77 no X server could be started (skipped).
"""

import argparse
import json
import os
import sys
import tempfile
import time
import traceback
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from game_run import SCREEN, WindowRun, check_summary, probe, run_headless  # noqa: E402
from plan import NeedLayout, Plan, Stuck, TAP_HOLD  # noqa: E402
from sessions import ANY, SESSIONS  # noqa: E402
from rub_measure import measure_lines, strokes_per_spot  # noqa: E402
from x_display import MOTION_HZ, DisplayUnavailable, Finger, XDisplay  # noqa: E402

SKIPPED = 77
SEED = 1
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def make_plan(kiddoc, work, session, measured=None):
    """Makes the session's plan, asking the headless probe for each screen it looks at."""
    layouts = {}
    for _ in range(50):
        plan = Plan(layouts, measured)
        try:
            session.play(plan)
            return plan
        except Stuck as stuck:
            plan.stuck = str(stuck)
            return plan
        except NeedLayout as need:
            layouts[need.index] = probe(kiddoc, work / "probe", session.scene, session.settings,
                                        plan.script_lines(need.index), SEED)
    raise RuntimeError("the plan kept asking for new screens")


def play(finger, plan):
    for method, args, _ in plan.gestures:
        if method == "wait":
            time.sleep(args[0])
        elif method == "tap":
            finger.tap(args[0], held=TAP_HOLD)
        else:
            getattr(finger, method)(*args)


def judge_files(run, session):
    """What the settings file and the screenshot of the last frame say; a list of problems."""
    problems = []
    settings = run.data / "settings.json"
    try:
        stored = json.loads(settings.read_text())
        wanted = dict(session.settings or {}, **session.stored)
        for key, value in wanted.items():
            if key not in stored:
                problems.append(f"{settings}: no \"{key}\"")
            elif value is not ANY and stored[key] != value:
                problems.append(f"{settings}: \"{key}\" is {stored[key]!r}, not {value!r}")
    except (OSError, ValueError, TypeError) as e:
        problems.append(f"{settings}: not a settings file the game wrote ({e})")
    try:
        with open(run.screenshot, "rb") as shot:
            if shot.read(8) != PNG_SIGNATURE:
                problems.append(f"{run.screenshot}: not a PNG")
    except OSError as e:
        problems.append(f"{run.screenshot}: no screenshot of the last frame ({e})")
    return problems


def rub_tools(kiddoc, work, name):
    """The rub tools a session uses."""
    return make_plan(kiddoc, work, SESSIONS[name]).rubbed


def run_session(kiddoc, display, work, name, options, measured=None):
    """Plays one session (measuring a rub tool's strokes when `measured` names one); (passed,
    report lines)."""
    session = SESSIONS[name]
    scene, settings = session.scene, session.settings
    plan = make_plan(kiddoc, work, session, measured)
    title = name + (f" measuring {measured[0].rsplit('/', 1)[-1]}" if measured else "")
    if plan.stuck and not measured:
        return False, [f"FAILED {title}: played headless, {plan.stuck}; the session stops there"]
    plan.checks += measure_lines(plan)
    _, headless_out = run_headless(kiddoc, work / "headless", scene, settings, plan.script_lines(), SEED, plan.checks)
    h_passed, h_failed, h_lines = check_summary(headless_out)
    headless = f"the same input headless: {h_passed} passed, {h_failed} failed"
    if measured:
        headless = "headless: " + strokes_per_spot(plan, headless_out)
    if display is None:
        if measured:
            # A measure leaves spots unfinished on purpose: its checks say nothing.
            return True, [f"measured {title}: {headless}"]
        return h_failed == 0, [f"{'ok' if h_failed == 0 else 'FAILED'} {title}: {headless}"] + ["    " + l for l in h_lines]

    run = WindowRun(kiddoc, display, work / "window", scene, settings, plan.checks, SEED)
    try:
        origin = run.open()
        play(Finger(display, origin, SCREEN[1], options.motion_hz), plan)
        time.sleep(0.5)
        code, output = run.finish()
    finally:
        run.kill()
    passed, failed, failed_lines = check_summary(output)
    problems = judge_files(run, session)
    ok = code == 0 and failed == 0 and not problems
    window = f"window {passed} passed, {failed} failed (exit {code})"
    if measured:
        # A measure leaves spots unfinished on purpose: its checks say nothing.
        ok = True
        window = "window strokes per spot: " + strokes_per_spot(plan, output)
    report = [f"{'measured' if measured else 'ok' if ok else 'FAILED'} {title} on {display.name}: {window}; {headless}"]
    if not measured:
        report += ["    " + line for line in failed_lines + problems]
    if failed < 0:
        report.append("    the window run gave no check summary; its output ends:\n" + output[-1500:])
    return ok, report


def run_on_own_display(kiddoc, work, name, options, measured=None):
    """A session on an X server of its own, so that sessions side by side share no pointer."""
    try:
        with XDisplay(first=options.first_display) as display:
            return run_session(kiddoc, display, work, name, options, measured)
    except DisplayUnavailable:
        raise
    except Exception:
        return False, [f"FAILED {name}: the session could not be played", traceback.format_exc()]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kiddoc", required=True, type=Path, help="the built game")
    parser.add_argument("--work", type=Path, help="folder for the runs' files (default: a new temporary one)")
    # Where other X servers live on the machine, KIDDOC_FIRST_DISPLAY moves the search (ctest too).
    parser.add_argument("--first-display", type=int, default=int(os.environ.get("KIDDOC_FIRST_DISPLAY", 70)))
    # A window run costs a game and an X server about a tenth of a core, so all the sessions fit
    # side by side on two cores.
    parser.add_argument("--jobs", type=int, default=5, help="sessions played side by side, each on its own display")
    parser.add_argument("--motion-hz", type=float, default=MOTION_HZ, help="motion events a second while the finger moves")
    parser.add_argument("--measure-rubs", type=int, metavar="STROKES",
                        help="give each rub spot this many strokes and report the strokes a spot needs (no bound judged)")
    parser.add_argument("--headless-only", action="store_true",
                        help="play the sessions' input as scripts only (to see a session's plan work)")
    parser.add_argument("sessions", nargs="*", help=f"sessions to play (default: all of {', '.join(SESSIONS)})")
    args = parser.parse_args()
    names = args.sessions or list(SESSIONS)
    unknown = [n for n in names if n not in SESSIONS]
    if unknown:
        parser.error(f"unknown session(s) {', '.join(unknown)}")
    work = args.work or Path(tempfile.mkdtemp(prefix="kiddoc-window-"))
    kiddoc = args.kiddoc.resolve()
    tasks = [(name, None, work / name) for name in names]
    if args.measure_rubs:
        tasks = [(name, (tool, args.measure_rubs), work / name / tool.rsplit("/", 1)[-1])
                 for name, _, folder in tasks for tool in rub_tools(kiddoc, folder, name)]
    if args.headless_only:
        results = [run_session(kiddoc, None, folder, name, args, measured) for name, measured, folder in tasks]
    else:
        print(f"window tests: {len(tasks)} sessions, {args.jobs} at a time; files in {work}", flush=True)
        # The longest sessions first, so that the side-by-side lanes end about together.
        order = sorted(range(len(tasks)), key=lambda i: -SESSIONS[tasks[i][0]].seconds)
        try:
            with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
                futures = {i: pool.submit(run_on_own_display, kiddoc, tasks[i][2], tasks[i][0], args, tasks[i][1])
                           for i in order}
                results = [futures[i].result() for i in range(len(tasks))]
        except DisplayUnavailable as e:
            print(f"window tests skipped: {e}")
            return SKIPPED
    for _, report in results:
        print("\n".join(report))
    print(f"{sum(ok for ok, _ in results)} of {len(results)} sessions passed")
    return 0 if all(ok for ok, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main())
