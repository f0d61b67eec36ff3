/*
 * Checks how markup in text becomes a list of styled runs, first through the parser alone and then
 * through a Text component. The parser cases compare whole run lists, so they also pin down where
 * runs split and where they join. The component check adds the label's own style and the fade of a
 * canvas group above it.
 */
#include <gtest/gtest.h>

#include "platform/ui/canvas_group.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace kd::test {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};

// The defaults match the style the parser gives unmarked text, so a case spells out only what its
// tags change.
TextRun run(std::string text, Color color = kWhite, int size = 32, bool bold = false, bool italic = false) {
  return {std::move(text), color, size, bold, italic};
}

struct RichCase {
  const char* input;
  std::vector<TextRun> expected;
};

class RichTextParsing : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextParsing, SplitsIntoStyledRuns) {
  const auto& c = GetParam();
  EXPECT_EQ(parseRichText(c.input), c.expected) << c.input;
}

// A closing tag ends its own kind even when tags overlap, so after bold closes, y is still italic.
// Closing tags with nothing to close vanish, and the text on both sides joins into one run, xy.
// Hex alpha 80 is 128 / 255. An empty input gives no runs.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParsing,
    ::testing::Values(
        RichCase{"plain", {run("plain")}},
        RichCase{"", {}},
        RichCase{"a<b>b</b>c", {run("a"), run("b", kWhite, 32, true), run("c")}},
        RichCase{"<i><b>x</b></i>", {run("x", kWhite, 32, true, true)}},
        RichCase{"<color=#ff000080>x</color>", {run("x", {1, 0, 0, 128.0f / 255.0f})}},
        RichCase{"<color=#FF0000>x</color>y", {run("x", kRed), run("y")}},
        RichCase{"<color=red>x</color>", {run("x", kRed)}},
        RichCase{"<color=\"lime\">x</color>", {run("x", {0, 1, 0, 1})}},
        RichCase{"<size=20>big</size>", {run("big", kWhite, 20)}},
        RichCase{"<b><i>x</b>y</i>", {run("x", kWhite, 32, true, true), run("y", kWhite, 32, false, true)}},
        RichCase{"<color=red><color=#0000ff>in</color>out</color>", {run("in", {0, 0, 1, 1}), run("out", kRed)}},
        // Unknown tags and bad values stay as text; unbalanced closing tags are dropped.
        RichCase{"<u>x</u>", {run("<u>x</u>")}},
        RichCase{"<color=nope>x</color>", {run("<color=nope>x")}},
        RichCase{"<size=abc>x</size>", {run("<size=abc>x")}},
        RichCase{"<size=-3>x", {run("<size=-3>x")}},
        RichCase{"x</b>y", {run("xy")}},
        RichCase{"a < b <b>c", {run("a < b "), run("c", kWhite, 32, true)}},
        RichCase{"<b>never closed", {run("never closed", kWhite, 32, true)}}),
    [](const ::testing::TestParamInfo<RichCase>& info) { return "case" + std::to_string(info.index); });

TEST(RichText, TextRunsStartFromItsStyleAndKeepTheCanvasGroupsFade) {
  TestWorld w;
  auto* panel = w.object("Panel");
  panel->addComponent<CanvasGroup>()->alpha = 0.5f;
  auto* label = w.object("Label", panel)->addComponent<Text>();
  label->color = {0, 0, 0, 0.8f};
  label->fontSize = 40;
  label->bold = true;
  label->text = "Hi <color=red>there</color>";
  auto runs = label->runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], (TextRun{"Hi ", {0, 0, 0, 0.4f}, 40, true, false}));
  // The tag's red replaces the label's colour together with its alpha of 0.8, so this run fades as
  // 1 * 0.5 = 0.5, where the first run has 0.8 * 0.5 = 0.4.
  EXPECT_EQ(runs[1], (TextRun{"there", {1, 0, 0, 0.5f}, 40, true, false}));
  label->richText = false;
  runs = label->runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, "Hi <color=red>there</color>");
}

}  // namespace
}  // namespace kd::test
