#!/usr/bin/env python3
"""Records a rub in a real window: the first start's reward chest is closed by its X (a replay
starts on an empty data folder, so the chest comes in it too), then patient 0's sponge rubs the
first dirt spot with the strokes a window test allows (back and forth, at a child's speed, the
pointer moved through X), with the window's own frame lengths. The recording replays headless (`--replay --replay-check`) and the
check file beside it judges the spot clean; tests/CMakeLists.txt plays it so.

    record_rub_stroke.py --kiddoc build/dev/kiddoc --out tests/window/fixtures/rub_stroke.session
"""

import argparse
import os
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import treatment as t  # noqa: E402
from game_run import SCREEN, WindowRun, check_summary  # noqa: E402
from play_in_window import SEED, make_plan, play  # noqa: E402
from sessions import Session, close_reward_chest  # noqa: E402
from x_display import Finger, XDisplay  # noqa: E402

SPONGE = "Canvas/Level/Phases/ItemsHolder/Sponge"


def rub_first_dirt(plan):
    close_reward_chest(plan)
    level = plan.look()
    spot = t.targets(level, SPONGE)[0]
    x, y = t.finger_on(level, SPONGE, spot)
    plan.press(level.screen(SPONGE))
    t.arrive_for_rub(plan, (x, y))
    plan.strokes([(x + t.STROKE / 2, y), (x - t.STROKE / 2, y)] * t.RUB_STROKES, t.RUB_SPEED)
    plan.release()
    plan.wait(1.0)
    plan.expect(f"expect field {SPONGE} HoldItemOverItem itemsDone [true, false]")
    plan.expect(f"expect field {spot}/Picture Image color [1, 1, 1, 0]")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--kiddoc", required=True, type=Path)
    parser.add_argument("--out", required=True, type=Path, help="the recording; its check file goes beside it")
    parser.add_argument("--first-display", type=int, default=int(os.environ.get("KIDDOC_FIRST_DISPLAY", 70)))
    args = parser.parse_args()
    kiddoc = args.kiddoc.resolve()
    work = Path(tempfile.mkdtemp(prefix="kiddoc-record-"))
    plan = make_plan(kiddoc, work, Session(rub_first_dirt, 8, "Level"))
    with XDisplay(first=args.first_display) as display:
        run = WindowRun(kiddoc, display, work / "window", "Level", None, plan.checks, SEED,
                        extra_args=["--record", str(args.out.resolve()), "--digest-every", "30"])
        try:
            play(Finger(display, run.open(), SCREEN[1]), plan)
            time.sleep(0.3)
            code, output = run.finish()
        finally:
            run.kill()
    passed, failed, lines = check_summary(output)
    header = ("# The rub recorded in a window, replayed headless: its strokes clean the first dirt spot, as\n"
              "# the same strokes do in a script (tests/window/record_rub_stroke.py made both files).\n")
    args.out.with_suffix(".check").write_text(header + "\n".join(plan.checks) + "\n")
    print(f"recorded {args.out} (window: {passed} passed, {failed} failed, exit {code})")
    for line in lines:
        print("    " + line)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
