#pragma once
// Memory for SDL's picture buffers, made ready on a worker thread. The first touch of a fresh
// page costs the system a fault, and on virtual machines a fault can cost more than copying the
// page: a scene's first frame makes a texture of every picture it shows, a few megabytes the
// main thread would otherwise fault in one page at a time. A worker that has just decoded a
// picture maps and touches a block the size of its texture (prepare); SDL's allocation of that
// texture then takes the block. Blocks nobody took are given back after the frame (releaseUnused).
//
// install() routes SDL's memory functions through here, before SDL allocates anything that must
// live on; small requests and any that no ready block fits go to the C library as before.
#include <cstddef>

namespace kd {

class WarmMemory {
 public:
  // Requests at least this large are served from prepared blocks when one fits.
  static constexpr size_t kSmallest = 256 * 1024;

  // Makes SDL allocate through here; true when SDL took the functions (once per process).
  static bool install();
  static bool installed();
  // Maps and touches a block for an allocation of about `bytes`; nothing below kSmallest or when
  // not installed. Safe on any thread.
  static void prepare(size_t bytes);
  // Gives back the blocks prepared and not taken.
  static void releaseUnused();
  // Blocks prepared and waiting (tests, diagnostics).
  static size_t waiting();
};

}  // namespace kd
