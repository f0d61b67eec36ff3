#pragma once
// Shared by the fuzz targets: each target is one file the game reads, fed with arbitrary bytes.
// Built with clang and libFuzzer (the fuzz preset) it searches for inputs that crash or trip a
// sanitizer; built with any compiler against corpus_runner.cpp it runs every file of its corpus
// once, so a crash found earlier and kept in fuzz/corpus/ stays fixed.
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace kd::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Quiet engine log and SDL's dummy drivers, once per process.
void prepareProcess();

}  // namespace kd::fuzz
