// Runs a fuzz target over files and folders (recursively), each file once: the regression check
// ctest runs, built with any compiler. Exits non-zero when a path can't be read or has no files.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

#include "fuzz_input.h"

namespace {

bool runFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::cerr << "can't read " << file.string() << "\n";
    return false;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  size_t files = 0;
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      std::vector<std::filesystem::path> found;
      for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
        if (entry.is_regular_file()) found.push_back(entry.path());
      std::sort(found.begin(), found.end());  // the same order on every machine
      for (const auto& file : found) {
        ok = runFile(file) && ok;
        ++files;
      }
    } else {
      ok = runFile(path) && ok;
      ++files;
    }
  }
  std::cout << files << " inputs run\n";
  if (files == 0) std::cerr << "no inputs\n";
  return ok && files > 0 ? 0 : 1;
}
