// The level file (resources/Levels.xml): read for every patient, as the level controller does.
#include "fuzz_input.h"
#include "game/level/levels_file.h"
#include "platform/core/content_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::fuzz::prepareProcess();
  for (int patient = 0; patient < 5; ++patient) {
    try {
      LevelsFile::ParseLevel(kd::fuzz::text(data, size), patient);
    } catch (const kd::ContentError&) {
    }
  }
  return 0;
}
