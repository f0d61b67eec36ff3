// A recorded session (--replay FILE): any text is either read or refused with the line at fault,
// and a recording that was read is written back as text that reads the same again.
#include <cstdlib>
#include <string>

#include "app/replay/session_recording.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::fuzz::prepareProcess();
  const kd::app::ReadRecording read = kd::app::readRecording(kd::fuzz::text(data, size));
  if (!read.ok()) {
    if (read.error.rfind("line ", 0) != 0) std::abort();
    return 0;
  }
  const std::string written = kd::app::writeRecording(read.recording);
  const kd::app::ReadRecording again = kd::app::readRecording(written);
  if (!again.ok() || kd::app::writeRecording(again.recording) != written) std::abort();
  return 0;
}
