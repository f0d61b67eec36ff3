// The small UI utilities: the list layout, the frame-rate display and the rich-text wrappers.
#include <gtest/gtest.h>

#include "platform/ui/dynamic_content_size.h"
#include "platform/ui/fps_counter.h"
#include "platform/ui/label_attribute.h"
#include "platform/ui/string_logging_extensions.h"
#include "support/test_world.h"

namespace {

using kd::test::TestWorld;

// The column is as long as its items plus a gap before, between and after them. The expected
// numbers give a gap of 10: 3 * 100 + 4 * 10 = 340.
TEST(DynamicContentSize, AColumnOfThreeIsStackedFromTheTopDownAtTheEndOfTheFrame) {
  TestWorld w;
  // A is scaled by 2 and taller than B and C, so the test also shows that the item size is the
  // unscaled 100 and that the scale is set back to 1.
  kd::GameObject* list = w.load(R"({"name": "List", "rect": {"size": [300, 50]}, "components": [{"type": "DynamicContentSize"}],
    "children": [{"name": "A", "scale": [2, 2, 1], "rect": {"size": [80, 100]}}, {"name": "B", "rect": {"size": [80, 60]}},
                 {"name": "C", "rect": {"size": [80, 60]}}]})");
  auto* layout = list->get<kd::DynamicContentSize>();
  layout->SetSizeAndChildern();
  EXPECT_EQ(list->rectSize().y, 50) << "nothing changes before the end of the frame";
  w.frame();
  EXPECT_FLOAT_EQ(layout->itemSize, 100);
  EXPECT_FLOAT_EQ(list->rectSize().y, 340);
  EXPECT_FLOAT_EQ(list->rectSize().x, 300);
  // Offsets from the middle of the list: the top is at 170, less the gap of 10 and half an item
  // gives 110, and each next item is 110 lower.
  const float expected[] = {110, 0, -110};
  for (size_t i = 0; i < 3; ++i) {
    kd::GameObject* child = list->child(i);
    EXPECT_FLOAT_EQ(child->anchoredPosition().y, expected[i]) << child->name();
    EXPECT_FLOAT_EQ(child->anchoredPosition().x, 0);
    EXPECT_FLOAT_EQ(child->rectSize().y, 100);
    // Across the column, the children take the list's own width in place of their 80.
    EXPECT_FLOAT_EQ(child->rectSize().x, 300);
    EXPECT_FLOAT_EQ(child->localScale().x, 1);
  }
}

TEST(DynamicContentSize, ARowRunsFromRightToLeftAndAnEmptyListIsLeftAlone) {
  TestWorld w;
  kd::GameObject* row = w.load(R"({"name": "Row", "rect": {"size": [10, 80]}, "components": [{"type": "DynamicContentSize", "isVertical": false, "itemSpacing": 20}],
    "children": [{"name": "A", "rect": {"size": [50, 10]}}, {"name": "B", "rect": {"size": [50, 10]}}]})");
  row->get<kd::DynamicContentSize>()->SetSizeAndChildern();
  w.frame();
  // Two items of 50 and three gaps of 20 make 160.
  EXPECT_FLOAT_EQ(row->rectSize().x, 160);
  // The first child is the rightmost: 80 - 20 - 25 = 35 from the middle, and the next is 50 + 20 =
  // 70 further left.
  EXPECT_FLOAT_EQ(row->child(0)->anchoredPosition().x, 35);
  EXPECT_FLOAT_EQ(row->child(1)->anchoredPosition().x, -35);
  EXPECT_FLOAT_EQ(row->child(1)->rectSize().y, 80);

  // With no children there is no item to measure, and the height stays at 80 instead of shrinking
  // to nothing.
  kd::GameObject* empty = w.load(R"({"name": "Empty", "rect": {"size": [10, 80]}, "components": [{"type": "DynamicContentSize"}]})");
  empty->get<kd::DynamicContentSize>()->SetSizeAndChildern();
  w.frame();
  EXPECT_FLOAT_EQ(empty->rectSize().y, 80);
}

// 24.9 and 25 lie on either side of the step from yellow to green, while 14 is already red.
TEST(FpsCounter, TheRateIsShownWithTwoDecimalsInItsColour) {
  const struct {
    float fps;
    const char* text;
    kd::Color color;
  } cases[] = {{24.9f, "24.90 FPS", {1, 0.92f, 0.016f, 1}}, {25, "25.00 FPS", {0, 1, 0, 1}}, {14, "14.00 FPS", {1, 0, 0, 1}}, {0, "0.00 FPS", {1, 0, 0, 1}}};
  for (const auto& c : cases) {
    EXPECT_EQ(kd::FPS_Counter::FormatRate(c.fps), c.text);
    EXPECT_EQ(kd::FPS_Counter::RateColor(c.fps), c.color) << c.text;
  }
}

TEST(FpsCounter, TheDisplayAveragesTheFramesOfEachIntervalAndShowsZeroWhilePaused) {
  TestWorld w;
  kd::GameObject* o = w.load(R"({"name": "Fps", "components": [{"type": "Text"}, {"type": "FPS_Counter"}],
    "children": [{"name": "Resolution", "components": [{"type": "Text"}]}]})");
  auto* counter = o->get<kd::FPS_Counter>();
  // The fixture leaves this reference out, so it has to be set before the first frame for the
  // resolution to be shown.
  counter->screenresolution = o->child(0)->get<kd::Text>();
  w.frames(31, 1.0 / 60.0);  // the first frame starts the counter
  EXPECT_EQ(o->get<kd::Text>()->text, "60.00 FPS");
  EXPECT_EQ(o->child(0)->get<kd::Text>()->text, "720      1280");
  // Frames still run at a time scale of 0 and the display still refreshes, but the rate it shows
  // drops to zero.
  w->time().timeScale = 0;
  w.frames(65, 1.0 / 60.0);  // the last interval holds paused frames only
  EXPECT_EQ(o->get<kd::Text>()->text, "0.00 FPS");
  w->time().timeScale = 1;
}

// A colour can be a named constant or a string such as a hex code, and both end up in the same tag
// form.
TEST(StringLoggingExtensions, MessagesAreWrappedInRichTextTags) {
  namespace s = kd::StringLoggingExtensions;
  EXPECT_EQ(s::Colored("ready", kd::Colors::lime), "<color=lime>ready</color>");
  EXPECT_EQ(s::Colored("ready", kd::Colors::aqua), "<color=aqua>ready</color>");
  EXPECT_EQ(s::Colored("ready", kd::Colors::yellow), "<color=yellow>ready</color>");
  EXPECT_EQ(s::Colored("ready", "#ff8800"), "<color=#ff8800>ready</color>");
  EXPECT_EQ(s::Sized("big", 20), "<size=20>big</size>");
  EXPECT_EQ(s::Bold("b"), "<b>b</b>");
  EXPECT_EQ(s::Italics("i"), "<i>i</i>");
  EXPECT_EQ(kd::LabelAttribute("Chest delay").Name(), "Chest delay");
}

}  // namespace
