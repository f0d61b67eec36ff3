#pragma once
// Texts drawn with SDL2_ttf: DejaVu Sans (regular and bold) for Latin text, WenQuanYi Micro Hei
// for Chinese characters and anything DejaVu has no glyph for. A text's styled runs are laid out
// at the pixel size they appear on screen, wrapped at spaces and between Chinese characters,
// and aligned in the element's rect. Layouts and the textures of their pieces are cached by
// text and style and dropped when unused for a while. Without fonts nothing is drawn (logged once).
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"

namespace kd {

struct FontLibrary;

enum class FontFace { Regular = 0, Bold = 1, Cjk = 2 };

struct FontKey {
  FontFace face = FontFace::Regular;
  int pixels = 0;
  bool bold = false;    // synthetic bold (Chinese)
  bool italic = false;  // synthetic slant
  auto operator<=>(const FontKey&) const = default;
};

// One piece of a laid-out text: a string in one font from one run (whose colour it is drawn
// in), placed in pixels from the top left of the text's rect.
struct PlacedText {
  std::string text;
  FontKey font;
  size_t run = 0;
  float x = 0, y = 0;
  int width = 0, height = 0;
};

struct TextLayout {
  std::vector<PlacedText> pieces;
  int lineCount = 0;
  float width = 0;   // widest line
  float height = 0;  // all lines
};

class TextRenderer {
 public:
  explicit TextRenderer(SDL_Renderer* renderer);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  // False when the Latin font can't be opened (text is skipped).
  bool available();

  // Lays out runs (colours don't matter here, so fading texts keep their layout) whose sizes are reference pixels, drawn at `pixelsPerUnit` screen pixels per
  // reference pixel, in a rect of `box` screen pixels (wrapping at its width when `wrap`).
  const TextLayout& layout(const std::vector<TextRun>& runs, float pixelsPerUnit, Vec2 box, TextAlignment alignment, bool wrap);
  // A white texture of a piece (tinted when drawn); null when it can't be rendered.
  SDL_Texture* texture(const PlacedText& piece);

  // Called once a drawn frame: forgets layouts and textures unused for a while.
  void endFrame(std::uint64_t drawnFrame);
  size_t cachedTextures() const { return textures_.size(); }

  // Font files: the folder named by KIDDOC_FONTS only, when set; else assets/fonts/NAME, then
  // the system's font folders. Empty when missing.
  static std::string fontFile(FontFace face);

 private:
  TTF_Font* font(const FontKey& key);
  bool hasGlyph(FontFace face, std::uint32_t codepoint);
  TextLayout build(const std::vector<TextRun>& runs, float pixelsPerUnit, Vec2 box, TextAlignment alignment, bool wrap);

  struct CachedLayout {
    TextLayout layout;
    std::uint64_t lastUsed = 0;
  };
  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUsed = 0;
  };

  SDL_Renderer* renderer_;
  const FontLibrary* ttf_;  // null when SDL2_ttf can't be opened (ttfError_ says why)
  std::string ttfError_;
  bool ttfStarted_ = false;
  bool checked_ = false;
  bool available_ = false;
  bool cjkReported_ = false;
  std::map<FontKey, TTF_Font*> fonts_;
  std::map<std::uint32_t, bool> regularGlyphs_;
  std::map<std::string, CachedLayout> layouts_;
  std::map<std::string, CachedTexture> textures_;
  std::uint64_t frame_ = 0;
};

}  // namespace kd
