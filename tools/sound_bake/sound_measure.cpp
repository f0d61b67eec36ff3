/*
 * Reduces mono float samples to single figures for level, mean, onset and roughness, each function
 * making its own pass over the vector and keeping no state. Empty input gets a fixed answer, so
 * nothing divides by zero.
 */
#include "sound_measure.h"

#include <algorithm>
#include <cmath>

namespace soundbake {

double peakOf(const std::vector<float>& x) {
  double peak = 0;
  for (float s : x) peak = std::max(peak, static_cast<double>(std::fabs(s)));
  return peak;
}

double meanOf(const std::vector<float>& x) {
  double sum = 0;
  for (float s : x) sum += s;
  return x.empty() ? 0.0 : sum / static_cast<double>(x.size());
}

double loudnessDb(const std::vector<float>& x, int sampleRate) {
  // The same value toDb gives for zero amplitude, so empty and silent sounds compare alike.
  if (x.empty()) return -1e9;
  // At 44100 Hz this is 4410 samples, moved on by 441, so a short burst isn't split between
  // windows.
  const size_t window = std::min(x.size(), static_cast<size_t>(sampleRate / 10));
  const size_t hop = std::max<size_t>(1, static_cast<size_t>(sampleRate / 100));
  double loudest = 0;
  for (size_t start = 0; start + window <= x.size(); start += hop) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i) sum += static_cast<double>(x[i]) * x[i];
    loudest = std::max(loudest, sum / static_cast<double>(window));
  }
  return toDb(std::sqrt(loudest));
}

size_t onsetIndex(const std::vector<float>& x) {
  const double threshold = peakOf(x) * fromDb(-kOnsetBelowPeakDb);
  // In silence the threshold is 0 and >= alone would accept the first sample, hence the test for
  // non-zero.
  for (size_t i = 0; i < x.size(); ++i)
    if (x[i] != 0 && std::fabs(x[i]) >= threshold) return i;
  return x.size();
}

double largestStep(const std::vector<float>& x, bool circular) {
  double step = 0;
  for (size_t i = 1; i < x.size(); ++i) step = std::max(step, static_cast<double>(std::fabs(x[i] - x[i - 1])));
  if (circular && x.size() > 1) step = std::max(step, static_cast<double>(std::fabs(x.front() - x.back())));
  return step;
}

double stepRms(const std::vector<float>& x) {
  if (x.size() < 2) return 0;
  double sum = 0;
  for (size_t i = 1; i < x.size(); ++i) sum += static_cast<double>(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
  return std::sqrt(sum / static_cast<double>(x.size() - 1));
}

}  // namespace soundbake
