"""What a child does with the tools, written into a plan: rubbing, holding, taping, and popups
closed by their X and opened again. Each helper adds the checks that judge it at the end."""

import json
import math

from plan import POPUP_SETTLE, RUB_SPEED, STROKE, Stuck

# The bounds a window run is held to: a rub tool finishes a spot within this many back-and-forth
# strokes of STROKE px at RUB_SPEED px/s; a hold tool within its time and this much more.
RUB_STROKES = 6
HOLD_SLACK = 0.3
# While another tool is measured, a rub tool gets strokes enough to finish in any case.
FINISHING_STROKES = 40
# A restless hand circles this wide and this fast over a spot.
CIRCLE_RADIUS = 15
CIRCLE_SPEED = 150
# The screen's right margin, where a finger carries a tool past the patient.
ASIDE_X = 700
# A finished tool's done marker plays and the tool flies home meanwhile.
TOOL_SETTLE = 1.2


def component_of(layout, tool):
    return "TapingItem" if layout.has_component(tool, "TapingItem") else "HoldItemOverItem"


def finger_on(layout, tool, spot):
    """Where the finger goes so that the held tool sits on the spot."""
    x, y = layout.screen(spot)
    offset = layout.field(tool, "ItemDragScript", "offsetVector")
    return (x - offset[0], y - offset[1])


def targets(layout, tool):
    return layout.field(tool, component_of(layout, tool), "targetItems")


def expect_done(plan, layout, tool, count=None):
    """The tool's spots all done; and, first, that the window chose the spots the probe saw (the
    seeded draw), since the finger went where the probe saw them."""
    component = component_of(layout, tool)
    plan.expect(f"expect field {tool} {component} targetItems {json.dumps(targets(layout, tool))}")
    n = count if count is not None else len(targets(layout, tool))
    plan.expect(f"expect field {tool} {component} itemsDone [{', '.join(['true'] * n)}]")


def arrive_for_rub(plan, at):
    """Brings the held tool to the left end of a stroke through the screen's right margin, coming
    down and to the left at the end: a rub counts only strokes to the right or upwards, so the
    way there does no work on the spot."""
    x, y = at
    plan.move((ASIDE_X, plan.at[1]))
    plan.move((ASIDE_X, min(y + 150, 1150)))
    plan.move((x - STROKE / 2, y))


def rub(plan, layout, tool):
    """Rubs each of the tool's spots with RUB_STROKES back-and-forth strokes. The finger lets go
    between spots and takes the tool from the shelf again, so that no way between two spots works
    on one of them."""
    plan.rubbed.append(tool)
    spots = targets(layout, tool)
    measured = plan.measured is not None and plan.measured[0] == tool
    if measured:
        # One spot only: spots side by side would share the work of their strokes.
        spots, strokes = spots[:1], plan.measured[1]
    else:
        strokes = RUB_STROKES if plan.measured is None else FINISHING_STROKES
    for spot in spots:
        x, y = finger_on(layout, tool, spot)
        plan.press(layout.screen(tool))
        arrive_for_rub(plan, (x, y))
        plan.strokes([(x + STROKE / 2, y), (x - STROKE / 2, y)] * strokes, RUB_SPEED)
        plan.release()
        plan.wait(TOOL_SETTLE)
    if not measured:
        expect_done(plan, layout, tool)


def hold(plan, layout, tool, circling=False):
    """Carries the tool onto each spot and holds it there for its time and HOLD_SLACK more: still,
    or circling on the spot as a restless hand does (the tool stays over it all the while)."""
    component = component_of(layout, tool)
    seconds = layout.field(tool, component, "progressTime") / layout.field(tool, component, "itemsProgressSpeed")
    plan.press(layout.screen(tool))
    for spot in targets(layout, tool):
        at = finger_on(layout, tool, spot)
        plan.move(at)
        if circling:
            turns = (seconds + HOLD_SLACK) * CIRCLE_SPEED / (2 * math.pi * CIRCLE_RADIUS)
            plan.circle(at, CIRCLE_RADIUS, CIRCLE_SPEED, turns)
        else:
            plan.wait(seconds + HOLD_SLACK)
    plan.release()
    plan.wait(TOOL_SETTLE)
    expect_done(plan, layout, tool)


def drop_on_spot(plan, layout, tool, settle=POPUP_SETTLE):
    """Carries the tool onto its (first) spot and lets go: a tool that works by being put there."""
    plan.press(layout.screen(tool))
    plan.move(finger_on(layout, tool, targets(layout, tool)[0]))
    plan.wait(0.3)
    plan.release()
    plan.wait(settle)


def tape(plan, layout, tool):
    """Puts the taping tool on its spot and taps it as often as it needs."""
    drop_on_spot(plan, layout, tool, settle=0.5)
    placed = plan.look()
    for _ in range(layout.field(tool, "TapingItem", "tapsNeeded")):
        plan.tap(placed.screen(tool))
        plan.wait(0.8)
    plan.wait(TOOL_SETTLE)
    expect_done(plan, layout, tool)


def close_button(layout, popup):
    """The popup's X: the active button named CloseButton inside it; None while it is closed."""
    for path, node in layout.objects.items():
        if path.startswith(popup + "/") and node["name"] == "CloseButton" and node["activeInHierarchy"]:
            return path
    return None


def open_close_and_open_again(plan, layout, tool, popup):
    """Opens the tool's popup or panel on the spot, closes it by its X, and opens it again with
    the same tool from the shelf: it must still be usable. Returns the screen with it open again."""
    drop_on_spot(plan, layout, tool)
    shown = plan.look()
    close = close_button(shown, popup)
    if close is None:
        raise Stuck(f"{popup} did not open when {tool} was put on its spot")
    plan.tap(shown.screen(close))
    plan.wait(POPUP_SETTLE)
    drop_on_spot(plan, layout, tool)
    return plan.look()


def choose_first_design(plan, layout, tool, popup, wait=5.5):
    """The popup is open: the first (free) design is taken and the tool does its work."""
    shown = plan.look()
    plan.tap(shown.screen(popup + "/AnimationHolder/Body/Entries/Entry1"))
    plan.wait(wait)
    expect_done(plan, layout, tool)
    plan.expect(f"expect active {popup} no")


def next_phase(plan):
    """Taps the next-phase button once the phase is finished; the new phase's screen."""
    plan.tap(plan.look().screen("Canvas/Level/ButtonsHolder/NextPhaseButton"))
    plan.wait(1.5)
    return plan.look()


def expect_phases(plan, done):
    counts = list(done) + [0] * (4 - len(done))
    plan.expect(f"expect field Canvas/Level LevelManager phaseQuestsCompleted [{', '.join(map(str, counts))}]")
