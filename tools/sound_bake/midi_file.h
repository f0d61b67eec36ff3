#pragma once
// The score as a standard MIDI file (format 0) for the synthesiser to play.
#include <string>

#include "score.h"

namespace soundbake {

// Seconds rendered after the last note so sounds and reverb ring out.
constexpr double kTailSeconds = 3.0;

// The bytes of the MIDI file the score is rendered from. A looping piece is written twice in a
// row: the second pass starts with the first one's ringing notes, so cut out it is one seamless
// period of the loop.
std::string midiFileFor(const Score& score);

}  // namespace soundbake
