#pragma once
// A UI text. Rich-text tags <color=...>, <size=...>, <b> and <i> are understood when richText
// is on. Latin text uses DejaVu Sans; Chinese characters fall back to WenQuanYi Micro Hei.
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"

namespace kd {

enum class TextAlignment {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 32;
  TextAlignment alignment = TextAlignment::MiddleCenter;
  bool richText = true;
  bool bold = false;
  bool wrap = true;

  Text() { raycastTarget = false; }
  // What to draw: the text split into styled runs (one run when richText is off), starting from
  // this text's colour, size and bold flag; colours come with the tint and the canvas groups' alpha.
  std::vector<TextRun> runs() const;

  static void declareFields(FieldList<Text>& f) {
    declareGraphicFields(f);
    f.setting("text", &Text::text)
        .setting("fontSize", &Text::fontSize)
        .setting("alignment", &Text::alignment)
        .setting("richText", &Text::richText)
        .setting("bold", &Text::bold)
        .setting("wrap", &Text::wrap);
  }
};

}  // namespace kd
