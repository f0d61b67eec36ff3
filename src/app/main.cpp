// kiddoc: the game in a window, or headless for scripts and checks (kiddoc --help).
#include <iostream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/app_runner.h"
#include "app/compose_table.h"

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pictures come and go in buffers of a few hundred kilobytes to a few megabytes (decoded
  // files, textures of a scene left behind, tinted copies). glibc raises its mmap threshold once
  // the first such buffer is freed and keeps the later ones in the heap, which then stays at its
  // high-water mark; a fixed threshold hands each back to the system when it is freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  kd::app::skipComposeTable();
  std::vector<std::string> args(argv + 1, argv + argc);
  return kd::app::runProgram(args, std::cout, std::cerr, kd::app::WindowEnd::EndProcess);
}
