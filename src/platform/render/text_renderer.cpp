/*
 * Turns styled text runs into positioned pieces and the textures that show them. A layout is
 * looked up under a key of its inputs and, on a miss, built in three passes: text into atoms,
 * atoms into lines, lines into pieces aligned in the box. Each piece can then be turned into a
 * white texture, cached by font and text. Layouts and textures carry the frame of their last use,
 * and the end-of-frame call drops stale ones. Opening a font may close all the others, so font
 * pointers are fetched again for each use instead of being kept.
 */
#include "platform/render/text_renderer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/log/log.h"
#include "platform/render/font_library.h"
#include "platform/resources/asset_paths.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

// Measured against the last use, but only checked on frames divisible by 30: an entry last used in
// frame 10 survives the check at 120 (age 110) and goes at 150 (age 140).
constexpr std::uint64_t kKeepFrames = 120;
// Failed fonts count too, since they are stored as null entries.
constexpr size_t kMaxOpenFonts = 48;
constexpr int kMaxPixels = 512;

// Next code point of UTF-8 text at `i` (advanced); U+FFFD for broken bytes.
std::uint32_t nextCodepoint(const std::string& s, size_t& i) {
  // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and break
  // the shifts and comparisons below.
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  // Number of continuation bytes the lead byte announces, or -1 if it can't start a character:
  // 0xE4 >> 4 is 0xE, so two more follow.
  int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  // Broken input consumes a single byte, so callers' loops advance and decoding can pick up again
  // at the next one. A text ending after E4 B8 yields U+FFFD twice.
  if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= s.size())) {
    ++i;
    return 0xFFFD;
  }
  std::uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k <= extra; ++k) {
    unsigned char cc = byte(i + static_cast<size_t>(k));
    if ((cc & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    // Each continuation byte adds six bits: E4 B8 AD goes 0x4, 0x138, 0x4E2D.
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  return cp;
}

// Includes full-width punctuation. Curly quotes such as 0x201C lie outside, so they reach the
// Chinese font only when the regular one lacks the glyph.
bool inCjkRange(std::uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Punctuation a line must not start with, and that must not end one.
bool noBreakBefore(std::uint32_t cp) {
  switch (cp) {
    case 0xFF0C: case 0x3002: case 0x3001: case 0xFF1B: case 0xFF1A: case 0xFF1F: case 0xFF01: case 0xFF09:
    case 0x300B: case 0x300D: case 0x300F: case 0x3011: case 0x201D: case 0x2019: case 0xFF0E: case 0x2026:
      return true;
    default:
      return false;
  }
}
// Tested on the previous code point, so an opening bracket stays on the line of the character
// after it.
bool noBreakAfter(std::uint32_t cp) {
  switch (cp) {
    case 0xFF08: case 0x300A: case 0x300C: case 0x300E: case 0x3010: case 0x201C: case 0x2018:
      return true;
    default:
      return false;
  }
}

// Thousandths as an integer, for cache keys: 1.5 becomes "1500", and values that round to the same
// thousandth share a layout. to_chars writes no terminator, hence the explicit end pointer.
std::string number(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, std::lround(v * 1000));
  return std::string(buf, r.ptr);
}

// The smallest unit of line filling. `run` is the index of the source run and is carried on into
// the pieces; `width` stays 0 until the text is complete, because words and spaces grow while
// being collected.
struct Atom {
  enum Kind { Word, Space, Cjk, Newline } kind = Word;
  std::string text;
  FontKey font;
  size_t run = 0;
  bool breakBefore = false;
  int width = 0;
};

// A missing library or font, empty text or a failed measurement all count as zero width.
int measure(const FontLibrary* ttf, TTF_Font* f, const std::string& text) {
  int w = 0, h = 0;
  if (!ttf || !f || text.empty() || ttf->sizeUtf8(f, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer) : renderer_(renderer), ttf_(FontLibrary::open(&ttfError_)) {
  ttfStarted_ = ttf_ && ttf_->init() == 0;
}

TextRenderer::~TextRenderer() {
  // Fonts have to be closed before the library quits. The textures belong to the renderer, so this
  // object must be destroyed before the renderer is.
  for (auto& [key, t] : textures_) SDL_DestroyTexture(t.texture);
  for (auto& [key, f] : fonts_)
    if (f) ttf_->closeFont(f);
  if (ttfStarted_) ttf_->quit();
}

std::string TextRenderer::fontFile(FontFace face) {
  static const char* const kNames[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "wqy-microhei.ttc"};
  static const char* const kSystem[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/dejavu/",
                                        "/usr/share/fonts/truetype/wqy/"};
  // The face's enum value indexes both tables, so their order must match the enum.
  const int i = static_cast<int>(face);
  std::error_code ec;
  // A non-empty variable is the only place searched: if the file isn't there the result is empty,
  // with no fallback to the bundled or system fonts.
  if (const char* folder = std::getenv("KIDDOC_FONTS"); folder && *folder) {
    fs::path chosen = fs::path(folder) / kNames[i];
    return fs::is_regular_file(chosen, ec) ? chosen.string() : std::string();
  }
  fs::path bundled = AssetPaths::resolve("fonts") / kNames[i];
  if (fs::is_regular_file(bundled, ec)) return bundled.string();
  fs::path system = fs::path(kSystem[i]) / kNames[i];
  if (fs::is_regular_file(system, ec)) return system.string();
  return {};
}

// Decided once, on the first call, which also keeps the error to a single log line; fonts that
// appear later don't change the answer.
bool TextRenderer::available() {
  if (!checked_) {
    checked_ = true;
    available_ = ttfStarted_ && font({FontFace::Regular, 16}) != nullptr;
    if (!available_ && !ttf_) Log::error("Can't open the text library (" + ttfError_ + "): texts are not drawn");
    else if (!available_) Log::error("Can't open the text font (DejaVu Sans): texts are not drawn");
  }
  return available_;
}

TTF_Font* TextRenderer::font(const FontKey& key) {
  if (!ttfStarted_ || key.pixels <= 0) return nullptr;
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // A full cache is emptied completely, which invalidates every font pointer handed out before.
  if (fonts_.size() >= kMaxOpenFonts) {
    for (auto& [k, f] : fonts_)
      if (f) ttf_->closeFont(f);
    fonts_.clear();
  }
  const std::string file = fontFile(key.face);
  TTF_Font* f = file.empty() ? nullptr : ttf_->openFontIndex(file.c_str(), key.pixels, 0);
  if (!f) {
    if (key.face == FontFace::Cjk) {
      if (!cjkReported_) Log::error("Can't open the Chinese font (WenQuanYi Micro Hei): Chinese text falls back to DejaVu Sans");
      cjkReported_ = true;
    }
    // Remembering the failure avoids searching the disk again on each request for this key.
    fonts_[key] = nullptr;
    return nullptr;
  }
  int style = TTF_STYLE_NORMAL;
  // Bold is synthesised only for the Chinese face; bold Latin text has a font file of its own.
  if (key.bold && key.face == FontFace::Cjk) style |= TTF_STYLE_BOLD;
  if (key.italic) style |= TTF_STYLE_ITALIC;
  ttf_->setFontStyle(f, style);
  ttf_->setFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

// Only the regular face is really checked; other faces answer true. One size is enough, as glyph
// coverage doesn't depend on it.
bool TextRenderer::hasGlyph(FontFace face, std::uint32_t cp) {
  if (face != FontFace::Regular) return true;
  auto it = regularGlyphs_.find(cp);
  if (it != regularGlyphs_.end()) return it->second;
  TTF_Font* f = font({FontFace::Regular, 16});
  bool has = f && ttf_->glyphIsProvided32(f, cp) != 0;
  regularGlyphs_[cp] = has;
  return has;
}

// The returned reference points into the cache, so don't keep it past endFrame, which may erase
// the entry.
const TextLayout& TextRenderer::layout(const std::vector<TextRun>& runs, float ppu, Vec2 box, TextAlignment alignment, bool wrap) {
  std::string key;
  for (const auto& r : runs) {
    key += r.text;
    // The separators keep runs "ab" + "c" from sharing a key with "a" + "bc". Whatever else build
    // comes to read from a run must be added to the key as well.
    key += '\x1f';
    key += std::to_string(r.size) + (r.bold ? "b" : "") + (r.italic ? "i" : "") + '\x1e';
  }
  key += number(ppu) + '|' + number(box.x) + '|' + number(box.y) + '|' + std::to_string(static_cast<int>(alignment)) + (wrap ? "w" : "");
  auto [it, fresh] = layouts_.try_emplace(key);
  if (fresh) it->second.layout = build(runs, ppu, box, alignment, wrap);
  it->second.lastUsed = frame_;
  return it->second.layout;
}

TextLayout TextRenderer::build(const std::vector<TextRun>& runs, float ppu, Vec2 box, TextAlignment alignment, bool wrap) {
  TextLayout out;
  if (!available()) return out;
  // Without wrapping each cluster fits, so the cutting branch, which converts the remaining width
  // to int, never sees infinity.
  const float maxWidth = wrap ? box.x : INFINITY;

  // 1. Atoms: words, spaces, single Chinese characters and line breaks, each in one font.
  std::vector<Atom> atoms;
  FontKey baseFont{FontFace::Regular, 1};
  bool baseSet = false;
  std::uint32_t previousCp = 0;
  for (size_t runIndex = 0; runIndex < runs.size(); ++runIndex) {
    const TextRun& run = runs[runIndex];
    const int px = std::clamp(static_cast<int>(std::lround(static_cast<float>(run.size) * ppu)), 1, kMaxPixels);
    FontKey latin{run.bold ? FontFace::Bold : FontFace::Regular, px, false, run.italic};
    FontKey cjk{FontFace::Cjk, px, run.bold, run.italic};
    if (!baseSet) baseFont = latin, baseSet = true;
    const bool cjkAvailable = font(cjk) != nullptr;
    // Reset for each run, so a word split over two runs becomes two atoms. The second doesn't
    // allow a break before it, so they still move to a new line together.
    bool continuesWord = false;  // the previous atom is a word of this run
    for (size_t i = 0; i < run.text.size();) {
      size_t start = i;
      std::uint32_t cp = nextCodepoint(run.text, i);
      std::string ch = run.text.substr(start, i - start);
      // Skipped without ending the word or updating previousCp, so "\r\n" acts like "\n".
      if (cp == '\r') continue;
      if (cp == '\n') {
        atoms.push_back({Atom::Newline, "", latin, runIndex, true, 0});
        continuesWord = false;
      } else if (cp == ' ' || cp == '\t' || cp == 0x3000) {
        // Tabs and ideographic spaces become ordinary spaces too. A space never allows a break
        // before it, so it stays with the preceding word.
        if (!atoms.empty() && atoms.back().kind == Atom::Space && atoms.back().font == latin) atoms.back().text += ' ';
        else atoms.push_back({Atom::Space, " ", latin, runIndex, false, 0});
        continuesWord = false;
      } else if (cjkAvailable && (inCjkRange(cp) || !hasGlyph(FontFace::Regular, cp))) {
        bool breakBefore = !noBreakBefore(cp) && !noBreakAfter(previousCp);
        atoms.push_back({Atom::Cjk, ch, cjk, runIndex, breakBefore, 0});
        continuesWord = false;
      } else {
        if (continuesWord) {
          atoms.back().text += ch;
        } else {
          bool breakBefore = !atoms.empty() && (atoms.back().kind == Atom::Space || atoms.back().kind == Atom::Cjk) &&
                             !noBreakAfter(previousCp);
          atoms.push_back({Atom::Word, ch, latin, runIndex, breakBefore, 0});
          continuesWord = true;
        }
      }
      previousCp = cp;
    }
  }
  for (auto& a : atoms) a.width = measure(ttf_, font(a.font), a.text);

  // 2. Lines: greedy, breaking before atoms that allow it; a word wider than the line is cut.
  std::vector<std::vector<Atom>> lines(1);
  float lineWidth = 0;
  auto newLine = [&] {
    lines.emplace_back();
    lineWidth = 0;
  };
  for (size_t i = 0; i < atoms.size();) {
    if (atoms[i].kind == Atom::Newline) {
      lines.back().push_back(atoms[i]);  // keeps the line's height for empty lines
      newLine();
      ++i;
      continue;
    }
    // A cluster is everything up to the next permitted break: "Hi there" gives "Hi " and "there".
    size_t end = i + 1;
    while (end < atoms.size() && !atoms[end].breakBefore && atoms[end].kind != Atom::Newline) ++end;
    float clusterWidth = 0, trailing = 0;
    for (size_t k = i; k < end; ++k) {
      clusterWidth += static_cast<float>(atoms[k].width);
      trailing = atoms[k].kind == Atom::Space ? trailing + static_cast<float>(atoms[k].width) : 0;
    }
    if (!lines.back().empty() && lineWidth + clusterWidth - trailing > maxWidth) newLine();
    // Trailing spaces may hang over the edge. With a limit of 100, a line at 60 and a cluster of
    // 45 that ends in 6 of space, 60 + 45 - 6 = 99 fits, though lineWidth becomes 105.
    if (lineWidth + clusterWidth - trailing <= maxWidth) {
      for (size_t k = i; k < end; ++k) lines.back().push_back(atoms[k]);
      lineWidth += clusterWidth;
    } else {
      // Wider than a whole line: place it atom by atom, cutting words by characters.
      for (size_t k = i; k < end; ++k) {
        Atom a = atoms[k];
        while (true) {
          if (!lines.back().empty() && a.kind != Atom::Space && lineWidth + static_cast<float>(a.width) > maxWidth) newLine();
          // Spaces and Chinese characters can't be cut, so they are placed even when too wide;
          // otherwise the loop would not end.
          if (a.kind != Atom::Word || lineWidth + static_cast<float>(a.width) <= maxWidth) {
            lineWidth += static_cast<float>(a.width);
            lines.back().push_back(std::move(a));
            break;
          }
          int extent = 0, count = 0;
          // Cutting happens only on an empty line, since the check above has already moved the
          // word down. `count` is in characters, not bytes.
          ttf_->measureUtf8(font(a.font), a.text.c_str(), static_cast<int>(maxWidth - lineWidth), &extent, &count);
          size_t bytes = 0;
          // Takes at least one character even if none fits, so each pass shortens the word;
          // walking by code point keeps the cut off the middle of a UTF-8 sequence.
          for (int c = 0; c < std::max(count, 1) && bytes < a.text.size(); ++c) nextCodepoint(a.text, bytes);
          if (bytes >= a.text.size()) {
            lineWidth += static_cast<float>(a.width);
            lines.back().push_back(std::move(a));
            break;
          }
          Atom head = a;
          head.text = a.text.substr(0, bytes);
          head.width = measure(ttf_, font(head.font), head.text);
          lines.back().push_back(head);
          newLine();
          a.text = a.text.substr(bytes);
          a.width = measure(ttf_, font(a.font), a.text);
        }
      }
    }
    i = end;
  }

  // 3. Pieces: neighbouring atoms of one font and colour become one string; lines stack down.
  struct Line {
    std::vector<PlacedText> pieces;
    float width = 0;
    int ascent = 0;
    int skip = 0;
  };
  std::vector<Line> laid;
  for (auto& atomsOfLine : lines) {
    // Spaces at the end of a line take no room.
    for (size_t k = atomsOfLine.size(); k-- > 0;) {
      // The line break is the last atom of its line; stepping over it reaches the spaces before
      // it.
      if (atomsOfLine[k].kind == Atom::Newline) continue;
      if (atomsOfLine[k].kind != Atom::Space) break;
      atomsOfLine.erase(atomsOfLine.begin() + static_cast<std::ptrdiff_t>(k));
    }
    Line line;
    for (const auto& a : atomsOfLine) {
      TTF_Font* f = font(a.font);
      if (f) {
        line.ascent = std::max(line.ascent, ttf_->fontAscent(f));
        line.skip = std::max(line.skip, ttf_->fontLineSkip(f));
      }
      if (a.kind == Atom::Newline || a.text.empty()) continue;
      if (!line.pieces.empty() && line.pieces.back().font == a.font && line.pieces.back().run == a.run) line.pieces.back().text += a.text;
      else line.pieces.push_back({a.text, a.font, a.run, 0, 0, 0, 0});
    }
    // A line without atoms, such as that of an empty text, takes its height from the first run's
    // Latin font.
    if (line.skip == 0)
      if (TTF_Font* f = font(baseFont)) line.ascent = ttf_->fontAscent(f), line.skip = ttf_->fontLineSkip(f);
    float x = 0;
    for (auto& p : line.pieces) {
      TTF_Font* f = font(p.font);
      p.x = x;
      // Measured again as a whole, because kerning can make joined text differ from the sum of its
      // atoms.
      p.width = measure(ttf_, f, p.text);
      p.height = f ? ttf_->fontHeight(f) : 0;
      // Puts mixed fonts on one baseline: with a line ascent of 20, a piece of ascent 15 starts 5
      // lower.
      p.y = static_cast<float>(line.ascent - (f ? ttf_->fontAscent(f) : 0));
      x += static_cast<float>(p.width);
    }
    line.width = x;
    laid.push_back(std::move(line));
  }
  // A text ending in a line break doesn't get an extra empty line.
  if (laid.size() > 1 && laid.back().pieces.empty() && !atoms.empty() && atoms.back().kind == Atom::Newline) laid.pop_back();

  float total = 0;
  for (auto& l : laid) total += static_cast<float>(l.skip);
  // Relies on alignment values running row by row, three to a row: 5 gives column 2, row 1, which
  // is right and middle.
  const int column = static_cast<int>(alignment) % 3;
  const int row = static_cast<int>(alignment) / 3;
  const float factor[3] = {0, 0.5f, 1};
  // Rounded to whole pixels. Text taller than the box overflows by the same rule: height 40, total
  // 60, middle row gives -10.
  float top = std::round((box.y - total) * factor[row]);
  for (auto& l : laid) {
    float left = std::round((box.x - l.width) * factor[column]);
    for (auto& p : l.pieces) {
      p.x += left;
      p.y += top;
      out.pieces.push_back(std::move(p));
    }
    out.width = std::max(out.width, l.width);
    top += static_cast<float>(l.skip);
  }
  out.lineCount = static_cast<int>(laid.size());
  out.height = total;
  return out;
}

// Rendered in white and keyed without colour, so one texture serves a text in any tint. The cache
// keeps ownership, and a failure is cached as null until it goes unused long enough to be evicted.
SDL_Texture* TextRenderer::texture(const PlacedText& piece) {
  std::string key = std::to_string(static_cast<int>(piece.font.face)) + '|' + std::to_string(piece.font.pixels) + '|' +
                    (piece.font.bold ? "b" : "") + (piece.font.italic ? "i" : "") + '|' + piece.text;
  auto it = textures_.find(key);
  if (it == textures_.end()) {
    SDL_Texture* t = nullptr;
    if (TTF_Font* f = font(piece.font)) {
      if (SDL_Surface* s = ttf_->renderUtf8Blended(f, piece.text.c_str(), SDL_Color{255, 255, 255, 255})) {
        t = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        if (t) {
          SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
          SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        }
      }
    }
    it = textures_.emplace(key, CachedTexture{t, frame_}).first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture;
}

// Frame numbers must not go backwards: the ages are unsigned, so a smaller number would make
// recent entries look very old. Fonts are not aged here.
void TextRenderer::endFrame(std::uint64_t drawnFrame) {
  frame_ = drawnFrame;
  if (frame_ % 30 != 0) return;
  for (auto it = layouts_.begin(); it != layouts_.end();)
    it = frame_ - it->second.lastUsed > kKeepFrames ? layouts_.erase(it) : std::next(it);
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace kd
