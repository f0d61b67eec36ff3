/*
 * Splits the text into runs first and tints them afterwards, so colours set by tags are tinted as
 * well as the base colour.
 */
#include "platform/ui/text.h"

#include "platform/ui/canvas_group.h"

namespace kd {

KD_REGISTER_COMPONENT(Text, "Text");

std::vector<TextRun> Text::runs() const {
  TextStyle base;
  base.color = color;
  base.size = fontSize;
  base.bold = bold;
  std::vector<TextRun> out;
  if (richText) out = parseRichText(text, base);
  else if (!text.empty()) out.push_back({text, base.color, base.size, base.bold, false});
  const float groupAlpha = canvasGroupStateOf(gameObject()).alpha;
  // Alphas multiply: a run at 1 with tint 0.5 inside groups at 0.5 is drawn at 0.25.
  for (auto& run : out)
    run.color = {run.color.r * tint.r, run.color.g * tint.g, run.color.b * tint.b, run.color.a * tint.a * groupAlpha};
  return out;
}

}  // namespace kd
