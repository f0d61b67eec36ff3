// Scripts (kiddoc --script FILE): every line parsed into a command or a complaint.
#include "app/script_parser.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::fuzz::prepareProcess();
  kd::app::parseScript(kd::fuzz::text(data, size), "fuzz.script");
  return 0;
}
