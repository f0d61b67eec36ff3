// Every tool of the five patients that opens a popup or a panel, in the real level: the child
// closes it without a result (its close button, or the back key where the back key may close it),
// then uses the tool again to the end. The tool must never be stranded: it can be taken again, its
// spot is open again (or, when the touch already treated it, counted), and the tool counts once
// toward its phase.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/script_driver.h"
#include "game/level/level_manager.h"
#include "game/minigames/potion_script.h"
#include "game/tools/hold_item_over_item.h"
#include "platform/log/log.h"
#include "support/test_world.h"

namespace kd::app {
namespace {

using test::TestWorld;

enum class Close { Button, BackKey };

struct PopupTool {
  const char* tool;
  int patient;
  int phase;
  // Script lines that bring the tool to its spot (or tap it) so the popup opens.
  std::string open;
  const char* popup;
  const char* closeButton;
  bool backKeyCloses;
  // What the touch leaves on the spot when the popup is closed without a result.
  const char* spotAfterClosing;
  // Script lines that play the popup's content to its end once it is open again (they may read
  // what the content shows).
  std::function<std::string(TestWorld&)> finish;
};

std::function<std::string(TestWorld&)> fixedLines(std::string text) {
  return [text = std::move(text)](TestWorld&) { return text; };
}

std::string toolPath(const PopupTool& c) {
  return std::string("Canvas/Level/Phases/ItemsHolder/Patient") + std::to_string(c.patient) + "Tools/" + c.tool;
}

std::string touchSpot(const PopupTool& c, const char* fingerAt) {
  return "down " + toolPath(c) + "\nmove " + fingerAt + " 0.5\nwait 0.3\nup\n";
}

// Three stitches, each from a thread's green dot to its red dot.
std::string stitch(const std::string& panel) {
  std::string lines;
  for (const char* k : {"1", "2", "3"}) {
    const std::string thread = panel + "/Card/WoundTilt/Wound/Thread" + k + "/Collider" + k;
    lines += "down " + thread + "1\nwait 0.8\nmove " + thread + "2 0.6\nwait 0.4\nup\n";
  }
  return lines + "wait 1.2\n";
}

std::string chooseFreeDesign(const std::string& popup, double waitAfter) {
  return "tap " + popup + "/AnimationHolder/Body/Entries/Entry1\nwait " + std::to_string(waitAfter) + "\n";
}

std::string squashGerms() {
  std::string lines;
  for (const char* k : {"1", "2", "3", "4", "5"}) {
    const std::string germ = std::string("Canvas/MouthPanel/Card/Germs/Bacteria") + k + "/Holder/Body";
    lines += "down Canvas/MouthPanel/Card/SubItems/BlacknessHolder\nmove " + germ + " 0.5\nwait 0.3\nup\ntap " + germ + "\n";
  }
  return lines + "wait 0.5\n";
}

std::string matchBones() {
  std::string lines;
  for (const char* k : {"1", "2", "3"})
    lines += std::string("down Canvas/BonePanel/Card/Board/Bone") + k + "\nmove Canvas/BonePanel/Card/Board/Gap" + k +
             " 0.5\nwait 0.3\nup\n";
  return lines + "wait 0.5\n";
}

// The three potions the board asks for, each poured into the blender.
std::string brewPotion(TestWorld& w) {
  std::string lines;
  for (const char* k : {"0", "1", "2"}) {
    GameObject* mission = w->find(std::string("Canvas/PotionPanel/Card/Board/Mission") + k);
    const PotionScript* wanted = mission ? mission->get<PotionScript>() : nullptr;
    if (!wanted) return "expect active Canvas/PotionPanel/Card/Board/Mission" + std::string(k) + " yes\n";
    lines += "down Canvas/PotionPanel/Card/Shelf/Potion" + std::to_string(wanted->potionIndex) +
             "\nmove Canvas/PotionPanel/Card/Blender/BlenderImage 0.4\nwait 0.2\nup\nwait 2.4\n";
  }
  // The made potion is given from the bottle, held to her mouth.
  // The won lab closes by itself.
  return lines + "wait 3.0\nexpect active Canvas/PotionPanel no\n" +
         "down Canvas/Level/Phases/ItemsHolder/Patient3Tools/PotionBottle\nmove 360 792 0.5\nwait 1.2\nup\nwait 0.5\n";
}

std::string touchNailKit() { return "down Canvas/Level/Phases/ItemsHolder/Patient4Tools/NailKit\nmove 288 350 0.5\nwait 0.3\nup\n"; }

const char* kClip = "down Canvas/NailPanel/Card/SubItems/Clippers\nmove 355 820 0.5\nwait 1.2\nup\nwait 1.0\n";

std::string clipAndFile() {
  std::string lines = kClip;
  lines += "down Canvas/NailPanel/Card/SubItems/File\nmove 340 770 0.5\nwait 0.3\n";
  for (int i = 0; i < 5; ++i) lines += "move 370 770 0.2\nmove 340 770 0.2\n";
  return lines + "up\nwait 0.5\n";
}

const PopupTool& nailKit() {
  static const PopupTool c{"NailKit", 4, 1, touchNailKit(), "Canvas/NailPanel", "Canvas/NailPanel/Card/Button/CloseButton", false, "[false]",
                           fixedLines(clipAndFile())};
  return c;
}

const PopupTool& potionBottle() {
  static const PopupTool c{"PotionBottle", 3, 1, "tap Canvas/Level/Phases/ItemsHolder/Patient3Tools/PotionBottle\nwait 0.8\n",
                           "Canvas/PotionPanel", "Canvas/PotionPanel/CloseButton", false, "[false]", brewPotion};
  return c;
}

std::vector<PopupTool> popupTools() {
  std::vector<PopupTool> all;
  auto add = [&](PopupTool c, const char* fingerAt) {
    if (c.open.empty()) c.open = touchSpot(c, fingerAt);
    all.push_back(std::move(c));
  };
  const char* hammers = "Canvas/PopUps/HammerPopup";
  const char* thermometers = "Canvas/PopUps/ThermometersPopup";
  const char* plasters = "Canvas/PopUps/PlastersPopup";
  // The hammer knocks on the ice, the clock ticks and the ice breaks.
  add({"IceHammer", 1, 0, "", hammers, "Canvas/PopUps/HammerPopup/AnimationHolder/Body/CloseButton", false, "[false]",
       fixedLines(chooseFreeDesign(hammers, 6.0))},
      "308 362");
  add({"Thermometer", 1, 1, "", thermometers, "Canvas/PopUps/ThermometersPopup/AnimationHolder/Body/CloseButton", false, "[false]",
       fixedLines(chooseFreeDesign(thermometers, 6.0))},
      "282 666");
  add({"XRay", 2, 0, "", "Canvas/BonePanel", "Canvas/BonePanel/CloseButton", false, "[false]", fixedLines(matchBones())}, "240 608");
  add({"Needle", 2, 1, "", "Canvas/StitchingPanel", "Canvas/StitchingPanel/CloseButton", false, "[false]", fixedLines(stitch("Canvas/StitchingPanel"))},
      "360 920");
  add({"Cast", 2, 1, "", plasters, "Canvas/PopUps/PlastersPopup/AnimationHolder/Body/CloseButton", false, "[false]",
       fixedLines(chooseFreeDesign(plasters, 2.0))},
      "240 608");
  add({"MouthLamp", 3, 0, "", "Canvas/MouthPanel", "Canvas/MouthPanel/Card/Button/CloseButton", false, "[false]", fixedLines(squashGerms())},
      "360 792");
  all.push_back(potionBottle());
  // The roller treats the calf by itself; its popup only shows the relaxed calf.
  add({"Roller", 4, 1, "", "Canvas/MassagePopup", "Canvas/MassagePopup/AnimationHolder/Body/OkButton", true, "[true]", fixedLines("")}, "395 480");
  add(nailKit(), "288 350");
  add({"Needle", 4, 1, "", "Canvas/Patient4StitchingPanel", "Canvas/Patient4StitchingPanel/CloseButton", false, "[false]",
       fixedLines(stitch("Canvas/Patient4StitchingPanel"))},
      "325 440");
  for (auto& c : all)
    if (std::string(c.tool) == "Roller") c.open += "wait 2.4\n";  // the flight and the work on the calf come first
  return all;
}

struct Played {
  int failed = 0;
  std::string out;
};

Played play(TestWorld& w, const std::string& text) {
  Script script = parseScript(text, test::testsDir() / "e2e" / "closed_popups.script");
  EXPECT_TRUE(script.ok()) << (script.errors.empty() ? "" : script.errors.front());
  std::ostringstream out;
  ScriptDriverOptions options;
  options.logStart = Log::size();
  ScriptDriver driver(w.engine(), out, std::move(options));
  Played r;
  r.failed = driver.run(script).failed;
  r.out = out.str();
  return r;
}

// The level of the case's patient, with the case's phase on the shelf.
void openLevel(TestWorld& w, const PopupTool& c) {
  const std::string patient = std::to_string(c.patient);
  Played r = play(w, "scene Level\nframes 2\nscene fixtures/choose_patient" + patient + ".json\nframes 2\ntap Canvas/Patient" + patient +
                      "\nscene Level\nframes 2\nwait 1.0\n");
  ASSERT_EQ(r.failed, 0) << r.out;
  LevelManager* level = LevelManager::levelManager.get();
  ASSERT_TRUE(level);
  // The phase of the tool is reached straight away: the tools of the phases before it have no
  // part in this.
  for (int p = 0; p < c.phase; ++p) level->NextPhaseClicked();
  r = play(w, "wait 1.2\n");
  ASSERT_EQ(r.failed, 0) << r.out;
}

TEST(ClosedPopups, EveryPopupToolCanBeUsedAgainAfterItsPopupIsClosedWithoutAResult) {
  Log::setEcho(false);
  for (const PopupTool& c : popupTools()) {
    for (Close way : {Close::Button, Close::BackKey}) {
      if (way == Close::BackKey && !c.backKeyCloses) continue;
      SCOPED_TRACE(testing::Message() << "patient " << c.patient << " " << c.tool << (way == Close::Button ? " closed by its button" : " closed by the back key"));
      TestWorld w;
      openLevel(w, c);
      if (testing::Test::HasFatalFailure()) return;
      const std::string tool = toolPath(c);
      const std::string popup = c.popup;
      std::string script = c.open + "expect active " + popup + " yes\nwait 1.3\n";
      script += way == Close::Button ? "tap " + std::string(c.closeButton) + "\n" : "key back\n";
      script += "wait 1.5\nexpect active " + popup + " no\n";
      script += "expect field " + tool + " HoldItemOverItem itemsDone " + c.spotAfterClosing + "\n";
      script += "expect field " + tool + " ItemDragScript enabled true\n";
      script += "expect active Canvas/Level/ButtonsHolder yes\n";
      Played closed = play(w, script);
      EXPECT_EQ(closed.failed, 0) << closed.out;

      HoldItemOverItem* hold = w->find(tool)->get<HoldItemOverItem>();
      ASSERT_TRUE(hold);
      if (!hold->CheckIfAllItemsAreFinished()) {
        // Used again: the popup opens once more and is played to its end.
        Played again = play(w, c.open + "expect active " + popup + " yes\nwait 1.3\n");
        EXPECT_EQ(again.failed, 0) << again.out;
        again = play(w, c.finish(w));
        EXPECT_EQ(again.failed, 0) << again.out;
      }
      EXPECT_TRUE(hold->CheckIfAllItemsAreFinished());
      LevelManager* level = LevelManager::levelManager.get();
      ASSERT_TRUE(level);
      EXPECT_EQ(level->phaseQuestsCompleted.at(static_cast<size_t>(c.phase)), 1) << "the tool counts once toward its phase";
    }
  }
}

TEST(ClosedPopups, TheBackKeyClosesTheLevelSettingsPanelAsItsCloseButtonDoes) {
  Log::setEcho(false);
  TestWorld w;
  openLevel(w, potionBottle());
  if (testing::Test::HasFatalFailure()) return;
  const std::string panel = "Canvas/Level/SettingsHolder/SettingsPanel";
  Played p = play(w, "tap Canvas/Level/ButtonsHolder/SettingsButton\nwait 0.6\nexpect field " + panel +
                         " Animator state OpenSettings\nkey back\nwait 0.6\nexpect field " + panel +
                         " Animator state CloseSettings\nexpect active " + panel + "/Backdrop no\n" +
                         // Opened again, the back key closes it again; with it closed, the back key does nothing.
                         "tap Canvas/Level/ButtonsHolder/SettingsButton\nwait 0.6\nkey back\nwait 0.6\nkey back\nwait 0.6\n"
                         "expect field " + panel + " Animator state CloseSettings\nexpect scene Level\n");
  EXPECT_EQ(p.failed, 0) << p.out;
}

TEST(ClosedPopups, APopupShownAgainShowsEachFinishedSubItemDone) {
  Log::setEcho(false);
  TestWorld w;
  openLevel(w, nailKit());
  if (testing::Test::HasFatalFailure()) return;
  const std::string markers = "Canvas/NailPanel/Card/Markers/";
  // The nail is clipped, the popup closed before the file is used, and opened again.
  Played p = play(w, nailKit().open + "wait 0.8\n" + kClip + "expect field " + markers + "ClippersDone Animator state ItemDoneAnimation\n" +
                         "tap Canvas/NailPanel/Card/Button/CloseButton\nwait 1.0\nexpect active Canvas/NailPanel no\n" + nailKit().open +
                         "wait 0.8\nexpect active Canvas/NailPanel yes\n" + "expect field " + markers +
                         "ClippersDone Animator state ItemDoneAnimation\n" + "expect field " + markers + "FileDone Animator state ItemNotDone\n" +
                         "expect field Canvas/NailPanel/Card/SubItems/Clippers HoldItemOverItem itemsDone [true]\n");
  EXPECT_EQ(p.failed, 0) << p.out;
}

TEST(ClosedPopups, AWonGamePanelClosesByItselfAfterItsStarHasPulsed) {
  Log::setEcho(false);
  for (const PopupTool& c : popupTools()) {
    const std::string tool = c.tool;
    if (tool != "XRay" && tool != "Needle" && tool != "MouthLamp") continue;
    SCOPED_TRACE(testing::Message() << "patient " << c.patient << " " << c.tool);
    TestWorld w;
    openLevel(w, c);
    if (testing::Test::HasFatalFailure()) return;
    const std::string popup = c.popup;
    Played p = play(w, c.open + "expect active " + popup + " yes\nwait 1.3\n");
    EXPECT_EQ(p.failed, 0) << p.out;
    p = play(w, c.finish(w));
    EXPECT_EQ(p.failed, 0) << p.out;
    // Nobody taps the close button: the won panel goes by itself and the row is free.
    p = play(w, "wait 2.8\nexpect active " + popup + " no\nexpect active Canvas/Level/ButtonsHolder yes\nexpect field " + toolPath(c) +
                    " HoldItemOverItem itemsDone [true]\n");
    EXPECT_EQ(p.failed, 0) << p.out;
  }
}

}  // namespace
}  // namespace kd::app
