// A sound score (assets/sounds/*.score), read by the build's sound tool and written out as MIDI.
#include <string>

#include "fuzz_input.h"
#include "midi_file.h"
#include "score.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::fuzz::prepareProcess();
  std::string error;
  if (auto score = soundbake::parseScore(std::string(kd::fuzz::text(data, size)), &error)) (void)soundbake::midiFileFor(*score);
  return 0;
}
