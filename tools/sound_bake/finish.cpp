#include "finish.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "sound_measure.h"

namespace soundbake {

namespace {

// How long the end of a loop is blended into what led into its start.
constexpr double kLoopBlendSeconds = 0.05;
// How long a one-shot may ring on after its last note.
constexpr double kRingSeconds = 0.6;

void removeDc(std::vector<float>& x) {
  const auto mean = static_cast<float>(meanOf(x));
  for (float& s : x) s -= mean;
}

// Lowers the gain around each peak that would pass the ceiling, smoothly over a few
// milliseconds either side so the limiting itself adds no click. A loop is treated as a circle.
void holdUnderCeiling(std::vector<float>& x, int sampleRate, bool circular) {
  const double ceiling = fromDb(kPeakCeilingDb);
  const long n = static_cast<long>(x.size());
  const long reach = std::max(1, sampleRate / 500);  // 2 ms
  auto at = [&](long i) -> long { return circular ? ((i % n) + n) % n : std::clamp(i, 0L, n - 1); };
  std::vector<double> needed(x.size());
  bool any = false;
  for (long i = 0; i < n; ++i) {
    const double a = std::fabs(x[i]);
    needed[i] = a > ceiling ? ceiling / a : 1.0;
    any = any || needed[i] < 1.0;
  }
  if (!any) return;
  // The least gain within reach of each sample, then its average over the same reach: at every
  // sample the result is no more than the gain that sample needs.
  std::vector<double> least(x.size());
  std::deque<long> window;
  for (long i = -reach; i < n + reach; ++i) {
    while (!window.empty() && needed[at(window.back())] >= needed[at(i)]) window.pop_back();
    window.push_back(i);
    while (window.front() < i - 2 * reach) window.pop_front();
    const long centre = i - reach;
    if (centre >= 0 && centre < n) least[centre] = needed[at(window.front())];
  }
  const double span = 2.0 * reach + 1;
  double sum = 0;
  for (long j = -reach; j <= reach; ++j) sum += least[at(j)];
  for (long i = 0; i < n; ++i) {
    x[i] = static_cast<float>(x[i] * std::min(1.0, sum / span));
    sum += least[at(i + reach + 1)] - least[at(i - reach)];
  }
}

void level(std::vector<float>& x, int sampleRate, double targetDb, bool circular) {
  for (int round = 0; round < 6; ++round) {
    const double gain = fromDb(targetDb - loudnessDb(x, sampleRate));
    if (round > 0 && std::fabs(toDb(gain)) < 0.1) break;
    for (float& s : x) s = static_cast<float>(s * gain);
    holdUnderCeiling(x, sampleRate, circular);
  }
  // Whatever the rounds left, nothing passes the ceiling.
  const double over = peakOf(x) / fromDb(kPeakCeilingDb);
  if (over > 1)
    for (float& s : x) s = static_cast<float>(s / over);
}

// A one-shot from just before its onset to where it has faded 60 dB under its peak, but no
// longer than `ringSeconds` after its last note ends (some of the soundfont's noises release
// slowly); short ramps at both ends so neither edge clicks.
void trim(std::vector<float>& x, int sampleRate, double lastNoteSeconds) {
  const double peak = peakOf(x);
  if (peak == 0) return;
  const size_t onset = onsetIndex(x);
  const size_t lead = static_cast<size_t>(sampleRate / 1000);  // 1 ms
  const size_t start = onset > lead ? onset - lead : 0;
  const double quiet = peak * fromDb(-60);
  size_t last = x.size();
  while (last > start + 1 && std::fabs(x[last - 1]) < quiet) --last;
  const size_t fadeOut = static_cast<size_t>(sampleRate / 20);  // 50 ms
  const auto ringEnd = static_cast<size_t>((lastNoteSeconds + kRingSeconds) * sampleRate);
  const size_t end = std::min({x.size(), last + fadeOut / 2, std::max(ringEnd, start + fadeOut)});
  x = std::vector<float>(x.begin() + static_cast<long>(start), x.begin() + static_cast<long>(end));
  removeDc(x);
  for (size_t i = 0; i < std::min(lead, x.size()); ++i) x[i] *= static_cast<float>(i) / static_cast<float>(lead);
  const size_t fade = std::min(fadeOut, x.size());
  for (size_t i = 0; i < fade; ++i) x[x.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
}

}  // namespace

bool finishClip(const Score& score, Audio& audio, std::string* error) {
  std::vector<float>& x = audio.mono;
  const bool loops = score.loopBeats > 0;
  if (loops) {
    const auto period = static_cast<size_t>(std::llround(score.loopBeats * score.secondsPerBeat() * audio.sampleRate));
    if (x.size() < 2 * period) {
      if (error) *error = "the render holds " + std::to_string(x.size()) + " samples, two periods need " + std::to_string(2 * period);
      return false;
    }
    std::vector<float> cut(x.begin() + static_cast<long>(period), x.begin() + static_cast<long>(2 * period));
    // The synthesiser starts notes on 64-sample blocks, so a period that is not a whole number of
    // blocks plays a little differently each pass. The cut's last moments are blended into those
    // that came just before its start in the render (the same notes, one pass earlier): the
    // last sample then leads into the first as it did in the render. Where the passes are alike
    // (a period of whole blocks) the blend changes nothing.
    const size_t blend = std::min(period, static_cast<size_t>(audio.sampleRate * kLoopBlendSeconds));
    for (size_t i = 0; i < blend; ++i) {
      const float w = static_cast<float>(i + 1) / static_cast<float>(blend);
      const size_t at = period - blend + i;
      cut[at] = (1 - w) * cut[at] + w * x[at];
    }
    x = std::move(cut);
    removeDc(x);
  } else {
    removeDc(x);
    trim(x, audio.sampleRate, score.lastBeat * score.secondsPerBeat());
  }
  if (peakOf(x) == 0) {
    if (error) *error = "the render is silent";
    return false;
  }
  level(x, audio.sampleRate, score.kind == Kind::Music ? kMusicLoudnessDb : kClipLoudnessDb, loops);
  return true;
}

}  // namespace soundbake
