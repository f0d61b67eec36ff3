/*
 * Lays out short rich texts with a software renderer and checks the lines, pieces, positions,
 * fonts and textures that come out. Most checks go through lay(), which parses the text into runs_
 * and passes them to the renderer; the pieces of the returned layout are then measured or handed
 * to texture(). Numbered endFrame() calls age the textures made that way. Without DejaVu Sans the
 * setup fails and no test body runs.
 */
#include "platform/render/text_renderer.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/ui/rich_text.h"

namespace kd {
namespace {

// A software renderer to lay texts out with, no window needed.
class TextRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    texts_ = std::make_unique<TextRenderer>(renderer_);
    ASSERT_TRUE(texts_->available()) << "DejaVu Sans is needed for these tests";
  }
  // The text renderer goes first because its cached textures belong to renderer_, and the surface
  // goes last because renderer_ draws into it.
  void TearDown() override {
    texts_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  // The runs are kept in the fixture so that a test can change them and lay them out again. The
  // scale is 1, so a style size of 30 gives 30 pixels.
  const TextLayout& lay(const std::string& text, Vec2 box, TextAlignment a = TextAlignment::UpperLeft, bool wrap = true,
                        int size = 30) {
    TextStyle style;
    style.size = size;
    runs_ = parseRichText(text, style);
    return texts_->layout(runs_, 1, box, a, wrap);
  }
  static std::set<float> lineTops(const TextLayout& l) {
    std::set<float> tops;
    for (const auto& p : l.pieces) tops.insert(p.y);
    return tops;
  }
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<TextRenderer> texts_;
  std::vector<TextRun> runs_;
};

TEST_F(TextRendererTest, WrapsAtSpacesAndBetweenChineseCharactersWithinTheWidth) {
  struct Case {
    const char* text;
    float width;
    bool wrap;
    int lines;
  };
  // The 17 Chinese characters have no spaces and are about 30 pixels wide each, so six fit in 200
  // and the lines hold 6, 6 and 5. Three line breaks make four lines, the empty one included.
  const Case cases[] = {
      {"one two three four five six", 2000, true, 1},
      {"one two three four five six", 200, true, 3},
      {"one two three four five six", 200, false, 1},
      {"first\nsecond\n\nfourth", 2000, true, 4},
      {"我们非常重视您的隐私本隐私政策说明", 200, true, 3},
      {"Supercalifragilistic", 120, true, 3},  // a word wider than the line is cut
  };
  for (const auto& c : cases) {
    const TextLayout& l = lay(c.text, {c.width, 500}, TextAlignment::UpperLeft, c.wrap);
    EXPECT_EQ(l.lineCount, c.lines) << c.text << " in " << c.width;
    // Without wrapping a line may run past the box, so the width is checked for wrapped cases
    // only.
    if (c.wrap) {
      EXPECT_LE(l.width, c.width) << c.text;
      for (const auto& p : l.pieces) EXPECT_LE(p.x + static_cast<float>(p.width), c.width + 0.5f) << p.text;
    }
  }
}

TEST_F(TextRendererTest, ChineseUsesTheChineseFontAndStylesStayApart) {
  const TextLayout& l = lay("Hi <b>bold</b> 你好", {2000, 100});
  std::vector<std::pair<std::string, FontFace>> got;
  for (const auto& p : l.pieces) got.emplace_back(p.text, p.font.face);
  // The space after the bold word is a piece of its own: its face differs from both neighbours.
  const std::vector<std::pair<std::string, FontFace>> want = {
      {"Hi ", FontFace::Regular}, {"bold", FontFace::Bold}, {" ", FontFace::Regular}, {"你好", FontFace::Cjk}};
  EXPECT_EQ(got, want);
  for (size_t i = 1; i < l.pieces.size(); ++i) EXPECT_GT(l.pieces[i].x, l.pieces[i - 1].x) << "left to right";
  for (const auto& p : l.pieces) EXPECT_NE(texts_->texture(p), nullptr) << p.text;
  for (auto& r : runs_) r.color.a = 0.3f;  // a fade doesn't lay the text out again
  // Comparing addresses shows that the earlier layout itself came back, not an equal new one.
  EXPECT_EQ(&texts_->layout(runs_, 1, {2000, 100}, TextAlignment::UpperLeft, true), &l);
}

TEST_F(TextRendererTest, AlignsLinesAndTheBlockInTheBox) {
  const Vec2 box{600, 300};
  struct Case {
    TextAlignment alignment;
    float left;   // where the line starts, as a share of the free width
    float top;    // where the block starts, as a share of the free height
  };
  const Case cases[] = {{TextAlignment::UpperLeft, 0, 0},     {TextAlignment::MiddleCenter, 0.5f, 0.5f},
                        {TextAlignment::LowerRight, 1, 1},    {TextAlignment::UpperCenter, 0.5f, 0},
                        {TextAlignment::MiddleLeft, 0, 0.5f}, {TextAlignment::LowerCenter, 0.5f, 1}};
  for (const auto& c : cases) {
    const TextLayout& l = lay("Doctor", box, c.alignment);
    ASSERT_EQ(l.pieces.size(), 1u);
    EXPECT_NEAR(l.pieces[0].x, (box.x - l.width) * c.left, 1.0f) << static_cast<int>(c.alignment);
    EXPECT_NEAR(l.pieces[0].y, (box.y - l.height) * c.top, 1.0f) << static_cast<int>(c.alignment);
  }
}

TEST_F(TextRendererTest, SizeTagsAndScaleChangeThePixelSize) {
  const TextLayout& l = lay("a<size=60>b</size>", {2000, 200});
  ASSERT_EQ(l.pieces.size(), 2u);
  EXPECT_EQ(l.pieces[0].font.pixels, 30);
  EXPECT_EQ(l.pieces[1].font.pixels, 60);
  EXPECT_GT(l.pieces[0].y, l.pieces[1].y) << "small text sits on the same baseline, lower in the line";
  runs_ = parseRichText("a", TextStyle{{1, 1, 1, 1}, 30});
  EXPECT_EQ(texts_->layout(runs_, 1.5f, {2000, 200}, TextAlignment::UpperLeft, true).pieces.at(0).font.pixels, 45);
}

TEST_F(TextRendererTest, UnusedTexturesAreDropped) {
  const TextLayout& l = lay("cache me", {2000, 100});
  ASSERT_NE(texts_->texture(l.pieces.at(0)), nullptr);
  EXPECT_EQ(texts_->cachedTextures(), 1u);
  for (std::uint64_t f = 1; f <= 30; ++f) texts_->endFrame(f);
  EXPECT_EQ(texts_->cachedTextures(), 1u) << "kept while recent";
  // Frame numbers carry on from the loop above. The two checks only bound the limit: a texture
  // unused for 30 frames stays, and by frame 300 it is gone.
  for (std::uint64_t f = 31; f <= 300; ++f) texts_->endFrame(f);
  EXPECT_EQ(texts_->cachedTextures(), 0u);
}

}  // namespace
}  // namespace kd
