#include "game/tools/tool_hints.h"

#include <gtest/gtest.h>

#include "game/tools/tool_scene.h"

namespace tool_test {
namespace {

// A grab whose hint objects are broken in the scene names the tool and what is missing, and stops
// there: what comes after the broken piece (the patient's face, the spots drawn on top, the held
// look) does not happen, and nothing crashes.
TEST(ToolHints, ABrokenHintSettingStopsTheGrabWithALineNamingTheTool) {
  struct Case {
    const char* what;
    Json broken;
    const char* line;
    bool panelShown;  // the panel went up before the broken piece was met
  };
  const char* panelLine = "Canvas/Tools/Item1: the hint panel, its picture or the button bar is not set";
  const Case cases[] = {
      {"no hint panel", {{"tutorialObjectHolder", nullptr}}, panelLine, false},
      {"no picture slot", {{"tutorialImageHolder", nullptr}}, panelLine, false},
      {"no button bar", {{"buttonsHolder", nullptr}}, panelLine, false},
      {"no check icon",
       {{"tutorialCheckImageObjectHolder", nullptr}},
       "Canvas/Tools/Item1: the check icon (first child of tutorialCheckImageObjectHolder) has no Animator",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneOptions o;
    o.hold = c.broken;
    o.hold["swapItemGraphics"] = true;
    o.hold["activeItemGraphicsHolder"] = "Canvas/Tools/Item1/Look";
    o.hold["inactiveItemGraphicsHoler"] = "Canvas/Tools/Item1/Rest";
    ToolWorld t(o);
    t.down(toolHome());
    EXPECT_TRUE(t.w.logged(c.line));
    EXPECT_TRUE(t.find("Canvas/Rings/Ring0")->activeSelf()) << "the open spot's mark comes first";
    EXPECT_EQ(t.find("Canvas/Hint")->activeSelf(), c.panelShown);
    EXPECT_FALSE(t.find("Canvas/Tools/Item1/Look")->activeSelf()) << "the held look comes after the hints";
  }
}

}  // namespace
}  // namespace tool_test
