// The bot's play of a tool that opens an item-choice popup, in the popup fixture of the
// end-to-end scripts: it takes a locked design through the video, as the game bot does.
#include <gtest/gtest.h>

#include "app/bot/popup_closer.h"
#include "app/bot/tool_player.h"
#include "game/state/global_variables.h"
#include "game/tools/hold_item_over_item.h"
#include "game/tools/popup_item.h"
#include "platform/host/host_service.h"
#include "platform/host/simulated_host.h"
#include "support/test_world.h"

namespace kd::app {
namespace {

struct Case {
  SimulatedHostMode host;
  bool paidWithVideo;
};

// With a failing host a child still finishes: after the video fails the bot takes a free design.
TEST(BotChoicePopup, ALockedDesignIsPaidForWithAVideoAndAFreeOneTakenWhenTheVideoFails) {
  for (const Case& c : {Case{SimulatedHostMode::Reward, true}, Case{SimulatedHostMode::Fail, false}}) {
    SCOPED_TRACE(simulatedHostModeName(c.host));
    test::TestWorld w;
    SimulatedHost::Config config;
    config.mode = c.host;
    w->service<HostService>().setBridge(std::make_unique<SimulatedHost>(w.engine(), config));
    ASSERT_TRUE(w.loadScene("e2e/fixtures/choice_popup.json"));
    w.frames(2);
    GameObject* tool = w->find("Canvas/Tools/Item1");
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(toolKindOf(*tool), ToolKind::Popup);

    BotHands hands(w.engine());
    // The reward chest of the first start comes during the play; the bot closes it as a child would.
    PopupCloser popups;
    hands.setBetweenMoves([&] { popups.closeOne(hands); });
    BotNotes notes;
    ToolPlay played = playTool(hands, *tool, notes);
    EXPECT_TRUE(played.ok) << played.why;
    EXPECT_TRUE(tool->get<HoldItemOverItem>()->reportedToLevel()) << "the tool is finished by the choice";
    auto* entry = w->find("Canvas/Popups/PlastersPopup/Entry2")->get<PopupItem>();
    EXPECT_EQ(GlobalVariables::IsItemUnlocked(entry->lockIndex), c.paidWithVideo);
    EXPECT_EQ(notes.unlockedByVideo.count(entry->lockIndex), c.paidWithVideo ? 1u : 0u);
    if (c.paidWithVideo) {
      EXPECT_TRUE(notes.freeAfterFailedVideo.empty());
    } else {
      ASSERT_EQ(notes.freeAfterFailedVideo.size(), 1u);
      EXPECT_EQ(notes.freeAfterFailedVideo[0], "PlastersPopup: Entry2's video failed, took Entry0");
      EXPECT_EQ(w.engine().time().timeScale, 1.0f) << "the clock runs again after the failed video";
    }
  }
}

}  // namespace
}  // namespace kd::app
