// A sound clip's headers (RIFF/WAVE or Ogg Vorbis), read for its length when a source first
// plays it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_input.h"
#include "platform/audio/clip_info.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kd::fuzz::prepareProcess();
  namespace fs = std::filesystem;
  std::error_code ec;
  static const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
  static const fs::path file = base / ("kiddoc-fuzz-clip-" + std::to_string(::getpid()));
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  if (auto info = kd::readClipInfo(file, &error)) (void)info->seconds();
  fs::remove(file, ec);
  return 0;
}
