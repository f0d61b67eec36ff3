#pragma once
// The measures the game's sounds are levelled and checked by. Loudness is the loudest 100 ms
// of a sound (its RMS in dB under full scale), the level a listener notices; an onset is the
// first sample louder than 40 dB under the sound's own peak.
#include <cmath>
#include <cstddef>
#include <vector>

namespace soundbake {

constexpr double kOnsetBelowPeakDb = 40;

double peakOf(const std::vector<float>& x);
double meanOf(const std::vector<float>& x);
// dBFS of the loudest 100 ms window (the whole sound when shorter); -inf for silence.
double loudnessDb(const std::vector<float>& x, int sampleRate);
// Index of the onset; x.size() for silence.
size_t onsetIndex(const std::vector<float>& x);
// The largest jump between neighbouring samples, the wrap from the last to the first included
// when `circular`.
double largestStep(const std::vector<float>& x, bool circular);

// The RMS of the jumps between neighbouring samples (how far a sample usually moves).
double stepRms(const std::vector<float>& x);

inline double toDb(double amplitude) { return amplitude > 0 ? 20.0 * std::log10(amplitude) : -1e9; }
inline double fromDb(double db) { return std::pow(10.0, db / 20.0); }

}  // namespace soundbake
