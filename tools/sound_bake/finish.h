#pragma once
// Turns the synthesiser's output into the clip the game plays: one period cut out of a looping
// piece, or a one-shot trimmed to start at its onset and end when it has died away; then no DC
// offset, levelled to its kind's loudness, and peaks held under the ceiling.
#include <string>

#include "score.h"
#include "wav_file.h"

namespace soundbake {

// Effects and stingers are levelled to one loudness; music sits well under them.
constexpr double kClipLoudnessDb = -16;
constexpr double kMusicLoudnessDb = -26;
// Peaks stay this far under full scale, with room for the encoder's small overshoots.
constexpr double kPeakCeilingDb = -2.0;

// The finished clip; false and `error` set when the render is too short for the score.
bool finishClip(const Score& score, Audio& audio, std::string* error);

}  // namespace soundbake
