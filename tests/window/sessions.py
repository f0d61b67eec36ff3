"""The sessions the window tests play: the menus by taps, and the first phases of the five
patients with every rub, hold and taping tool and every popup or panel closed by its X.

A session is a function of a plan. It starts at the window's first frame and reads the screen
with `plan.look()` wherever it needs to know where something is.
"""

from dataclasses import dataclass, field
from typing import Callable

import treatment as t

ANY = object()  # a stored value that only has to be there

# A level session starts in an installation that has seen its reward chest already, so the chest
# does not come over the patient selection.
UNLOCKED = {"Karakteri": "ja,sugi,bugi,botko,smotko", "HasBeenShowChestPanel": 1}
# The loading curtain closes, the level loads and the curtain opens: 4.6 s of play, and time
# enough besides for a slow machine (or a sanitizer build) to load the scene.
CURTAIN = 6.5
# A scene change without the curtain (the splash to the main menu, the menu to the selection).
SCENE_CHANGE = 2.0
LEVEL = "Canvas/Level"
CHEST = "AdModuleManager/ChestPanel_V"
# The reward chest comes by itself this long after the first start, and pops open meanwhile.
CHEST_DELAY = 3.0
SHELF = "Canvas/Level/Phases/ItemsHolder"


def tools_of(patient):
    return SHELF if patient == 0 else f"{SHELF}/Patient{patient}Tools"


def choose_patient(plan, patient):
    """On the patient selection: the forward arrow until the patient is in front, then a tap on
    them."""
    plan.wait(1.0)
    selection = plan.look()
    for _ in range(patient):
        plan.tap(selection.screen("Canvas/ForwardButton"))
        plan.wait(0.8)
    plan.tap(plan.look().screen(f"Canvas/ScrollHolder/ScrollView/Content/Patient{patient}"))


def pick_patient(plan, patient):
    """The patient chosen on the selection; the loading curtain brings their level."""
    choose_patient(plan, patient)
    plan.wait(CURTAIN)
    plan.expect("expect scene Level")
    return plan.look()


def close_reward_chest(plan):
    """From the first start on: the reward chest is let come, then closed by its X."""
    plan.wait(CHEST_DELAY + t.POPUP_SETTLE)
    shown = plan.look()
    close = t.close_button(shown, CHEST)
    if close is None:
        raise t.Stuck(f"{CHEST} did not come {CHEST_DELAY:.0f} s after the first start")
    plan.tap(shown.screen(close))
    plan.wait(t.POPUP_SETTLE)
    plan.expect(f"expect active {CHEST} no")


def menus_and_patient0(plan):
    """From the first start: splash, main menu, the reward chest closed by its X, the play button,
    patient 0, their level; the level's settings panel closed by its X; then two phases of
    patient 0."""
    # The splash has given way to the main menu by the time the chest comes over it.
    close_reward_chest(plan)
    plan.tap(plan.look().screen("Canvas/MainMenu/PlayButton"))
    plan.wait(SCENE_CHANGE)
    plan.tap(plan.look().screen("Canvas/ScrollHolder/ScrollView/Content/Patient0"))
    plan.wait(CURTAIN)
    plan.expect("expect scene Level")
    level = plan.look()
    plan.tap(level.screen(f"{LEVEL}/ButtonsHolder/SettingsButton"))
    plan.wait(1.0)
    shown = plan.look()
    plan.tap(shown.screen(f"{LEVEL}/SettingsHolder/SettingsPanel/Window/CloseButton"))
    plan.wait(1.0)
    shelf = tools_of(0)
    t.rub(plan, level, f"{shelf}/Sponge")
    t.hold(plan, level, f"{shelf}/Tweezers")
    t.hold(plan, level, f"{shelf}/Spray")
    level = t.next_phase(plan)
    t.hold(plan, level, f"{shelf}/Cream")
    t.tape(plan, level, f"{shelf}/Plaster")
    t.hold(plan, level, f"{shelf}/Powder", circling=True)
    t.expect_phases(plan, [3, 3])


def patient1(plan):
    level = pick_patient(plan, 1)
    shelf = tools_of(1)
    t.rub(plan, level, f"{shelf}/Shovel")
    hammer = f"{shelf}/IceHammer"
    t.open_close_and_open_again(plan, level, hammer, "Canvas/PopUps/HammerPopup")
    t.choose_first_design(plan, level, hammer, "Canvas/PopUps/HammerPopup")
    t.hold(plan, level, f"{shelf}/Dryer")
    level = t.next_phase(plan)
    thermometer = f"{shelf}/Thermometer"
    t.open_close_and_open_again(plan, level, thermometer, "Canvas/PopUps/ThermometersPopup")
    t.choose_first_design(plan, level, thermometer, "Canvas/PopUps/ThermometersPopup", wait=3.0)
    t.drop_on_spot(plan, level, f"{shelf}/Syrup", settle=2.6)
    t.expect_done(plan, level, f"{shelf}/Syrup")
    t.hold(plan, level, f"{shelf}/Aspirator", circling=True)
    t.expect_phases(plan, [3, 3])


def close_won_panel(plan, panel):
    """A won mini-game panel: its close button, unless it has closed by itself meanwhile."""
    plan.wait(1.5)
    now = plan.look()
    if now.objects[panel]["activeInHierarchy"]:
        plan.tap(now.screen(f"{panel}/CloseButton"))
        plan.wait(t.POPUP_SETTLE)


def put_bones_back(plan):
    """The bone puzzle is open: each bone is dragged into its gap."""
    board = "Canvas/BonePanel/Card/Board"
    for n in (1, 2, 3):
        now = plan.look()
        plan.press(now.screen(f"{board}/Bone{n}"))
        plan.move(now.screen(f"{board}/Gap{n}"))
        plan.wait(0.3)
        plan.release()
    close_won_panel(plan, "Canvas/BonePanel")


def stitch(plan, threads=3):
    """The stitching panel is open: each thread is pressed at its first end for a moment, then
    drawn to its second end."""
    wound = "Canvas/StitchingPanel/Card/WoundTilt/Wound"
    for n in range(1, threads + 1):
        now = plan.look()
        plan.press(now.screen(f"{wound}/Thread{n}/Collider{n}1"))
        plan.wait(0.8)
        plan.move(now.screen(f"{wound}/Thread{n}/Collider{n}2"), speed=200)
        plan.wait(0.4)
        plan.release()
    close_won_panel(plan, "Canvas/StitchingPanel")


def patient2(plan):
    level = pick_patient(plan, 2)
    shelf = tools_of(2)
    xray = f"{shelf}/XRay"
    t.open_close_and_open_again(plan, level, xray, "Canvas/BonePanel")
    put_bones_back(plan)
    t.expect_done(plan, level, xray)
    t.hold(plan, level, f"{shelf}/Spray")
    t.hold(plan, level, f"{shelf}/Cream")
    level = t.next_phase(plan)
    needle = f"{shelf}/Needle"
    t.open_close_and_open_again(plan, level, needle, "Canvas/StitchingPanel")
    stitch(plan)
    t.expect_done(plan, level, needle)
    cast = f"{shelf}/Cast"
    t.open_close_and_open_again(plan, level, cast, "Canvas/PopUps/PlastersPopup")
    t.choose_first_design(plan, level, cast, "Canvas/PopUps/PlastersPopup", wait=2.5)
    t.hold(plan, level, f"{shelf}/Laser")
    t.expect_phases(plan, [3, 3])


def squash_germs(plan, germs=5):
    """The mouth panel is open: the lens is dragged onto each germ, and a tap squashes it; then
    the finish button."""
    card = "Canvas/MouthPanel/Card"
    for n in range(1, germs + 1):
        now = plan.look()
        plan.press(now.screen(f"{card}/SubItems/BlacknessHolder"))
        plan.move(now.screen(f"{card}/Germs/Bacteria{n}/Holder/Body"))
        plan.wait(0.3)
        plan.release()
        plan.tap(now.screen(f"{card}/Germs/Bacteria{n}/Holder/Body"))
        plan.wait(0.3)
    plan.wait(0.5)
    plan.tap(plan.look().screen(f"{card}/Button/FinishButton"))
    plan.wait(t.POPUP_SETTLE)


def patient3(plan):
    level = pick_patient(plan, 3)
    shelf = tools_of(3)
    t.hold(plan, level, f"{shelf}/Stethoscope")
    t.hold(plan, level, f"{shelf}/Filling")
    lamp = f"{shelf}/MouthLamp"
    t.open_close_and_open_again(plan, level, lamp, "Canvas/MouthPanel")
    squash_germs(plan)
    t.expect_done(plan, level, lamp)
    level = t.next_phase(plan)
    t.drop_on_spot(plan, level, f"{shelf}/Syrup", settle=2.6)
    t.expect_done(plan, level, f"{shelf}/Syrup")
    t.rub(plan, level, f"{shelf}/Toothbrush")
    t.open_close_and_open_again(plan, level, f"{shelf}/PotionBottle", "Canvas/PotionPanel")
    plan.expect("expect active Canvas/PotionPanel yes")
    t.expect_phases(plan, [3, 2])


def patient4(plan):
    level = pick_patient(plan, 4)
    shelf = tools_of(4)
    t.tape(plan, level, f"{shelf}/Cuff")
    t.rub(plan, level, f"{shelf}/Pumice")
    # The ice pack cools under a clock for a few seconds.
    t.drop_on_spot(plan, level, f"{shelf}/IcePack", settle=6.0)
    t.expect_done(plan, level, f"{shelf}/IcePack")
    level = t.next_phase(plan)
    # The roller rolls on the calf by itself, then its popup shows the relaxed calf; it has no X,
    # and the back key (Escape on a desktop) closes it.
    roller = f"{shelf}/Roller"
    t.drop_on_spot(plan, level, roller, settle=3.5)
    plan.back_key()
    plan.wait(t.POPUP_SETTLE)
    t.expect_done(plan, level, roller)
    plan.expect("expect active Canvas/MassagePopup no")
    # The nail kit's panel: closed by its X, opened again; the clippers are held on the nail and
    # the file rubs its edge.
    nails = t.open_close_and_open_again(plan, level, f"{shelf}/NailKit", "Canvas/NailPanel")
    t.hold(plan, nails, "Canvas/NailPanel/Card/SubItems/Clippers")
    t.rub(plan, nails, "Canvas/NailPanel/Card/SubItems/File")
    plan.tap(plan.look().screen("Canvas/NailPanel/Card/Button/FinishButton"))
    plan.wait(t.TOOL_SETTLE)
    t.expect_done(plan, level, f"{shelf}/NailKit")
    t.open_close_and_open_again(plan, level, f"{shelf}/Needle", "Canvas/Patient4StitchingPanel")
    plan.expect("expect active Canvas/Patient4StitchingPanel yes")
    t.expect_phases(plan, [3, 2])


@dataclass
class Session:
    play: Callable           # the session, a function of a plan
    seconds: int             # about how long it plays
    scene: str = None        # the first scene (None: the build list's)
    settings: dict = None    # the settings file before the start
    # What the settings file holds once the window has closed, besides what it started with:
    # the quit time is written when the game quits.
    stored: dict = field(default_factory=lambda: {"VremeQuit": ANY})


SESSIONS = {
    "menus_and_patient0": Session(menus_and_patient0, 52,
                                  stored={"VremeQuit": ANY, "appStartedNumber": 1, "Karakteri": "ja,nein,nein,nein,nein",
                                          "HasBeenShowChestPanel": 1}),
    "patient1": Session(patient1, 70, "CharacterSelect", UNLOCKED),
    "patient2": Session(patient2, 70, "CharacterSelect", UNLOCKED),
    "patient3": Session(patient3, 60, "CharacterSelect", UNLOCKED),
    "patient4": Session(patient4, 75, "CharacterSelect", UNLOCKED),
}
