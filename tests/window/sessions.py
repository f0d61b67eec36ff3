"""The sessions the window tests play: the menus by taps, and the first phases of the five
patients with every rub, hold and taping tool and every popup or panel closed by its X.

A session is a function of a plan. It starts at the window's first frame and reads the screen
with `plan.look()` wherever it needs to know where something is.
"""

import treatment as t

UNLOCKED = {"Karakteri": "ja,sugi,bugi,botko,smotko"}
LEVEL = "Canvas/Level"
SHELF = "Canvas/Level/Phases/ItemsHolder"


def tools_of(patient):
    return SHELF if patient == 0 else f"{SHELF}/Patient{patient}Tools"


def pick_patient(plan, patient):
    """On the patient selection: the forward arrow until the patient is in front, then a tap on
    them; the loading curtain brings their level."""
    plan.wait(1.0)
    selection = plan.look()
    for _ in range(patient):
        plan.tap(selection.screen("Canvas/ForwardButton"))
        plan.wait(0.8)
    plan.tap(plan.look().screen(f"Canvas/ScrollHolder/ScrollView/Content/Patient{patient}"))
    plan.wait(4.6)
    plan.expect("expect scene Level")
    return plan.look()


def menus_and_patient0(plan):
    """From the first start: splash, main menu, the play button, patient 0, their level; the
    level's settings panel closed by its X; then two phases of patient 0."""
    plan.wait(2.5)
    plan.tap(plan.look().screen("Canvas/MainMenu/PlayButton"))
    plan.wait(1.2)
    plan.tap(plan.look().screen("Canvas/ScrollHolder/ScrollView/Content/Patient0"))
    plan.wait(4.6)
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
    t.hold(plan, level, f"{shelf}/Powder")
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
    t.hold(plan, level, f"{shelf}/Aspirator")
    t.expect_phases(plan, [3, 3])


def patient2(plan):
    level = pick_patient(plan, 2)
    shelf = tools_of(2)
    t.hold(plan, level, f"{shelf}/Spray")
    t.hold(plan, level, f"{shelf}/Cream")
    t.open_close_and_open_again(plan, level, f"{shelf}/XRay", "Canvas/BonePanel")
    plan.expect("expect active Canvas/BonePanel yes")
    t.expect_phases(plan, [2])


def patient3(plan):
    level = pick_patient(plan, 3)
    shelf = tools_of(3)
    t.hold(plan, level, f"{shelf}/Stethoscope")
    t.hold(plan, level, f"{shelf}/Filling")
    t.open_close_and_open_again(plan, level, f"{shelf}/MouthLamp", "Canvas/MouthPanel")
    plan.expect("expect active Canvas/MouthPanel yes")
    t.expect_phases(plan, [2])


def patient4(plan):
    level = pick_patient(plan, 4)
    shelf = tools_of(4)
    t.tape(plan, level, f"{shelf}/Cuff")
    t.rub(plan, level, f"{shelf}/Pumice")
    # The ice pack cools under a clock for a few seconds.
    t.drop_on_spot(plan, level, f"{shelf}/IcePack", settle=6.0)
    t.expect_done(plan, level, f"{shelf}/IcePack")
    level = t.next_phase(plan)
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
    t.expect_phases(plan, [3, 1])


# name -> (first scene, settings before the start, session, about how many seconds it plays)
SESSIONS = {
    "menus_and_patient0": (None, None, menus_and_patient0, 52),
    "patient1": ("CharacterSelect", UNLOCKED, patient1, 70),
    "patient2": ("CharacterSelect", UNLOCKED, patient2, 26),
    "patient3": ("CharacterSelect", UNLOCKED, patient3, 29),
    "patient4": ("CharacterSelect", UNLOCKED, patient4, 68),
}
