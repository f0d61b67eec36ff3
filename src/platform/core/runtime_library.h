#pragma once
// A shared library opened at run time with SDL_LoadObject, so what it brings loads only when
// the game first needs it. Each file is opened once and kept until the process ends (its code
// may still run on SDL's threads).
#include <SDL.h>

#include <string>

namespace kd {

class RuntimeLibrary {
 public:
  // The opened library; null and `error` ("can't load FILE: why") when it can't be opened.
  static void* open(const std::string& file, std::string* error);

  // Sets `out` to the function `name`; the first name not found goes to `missing`.
  template <class F>
  static void find(void* library, const char* name, F& out, std::string& missing) {
    out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    if (!out && missing.empty()) missing = name;
  }
};

}  // namespace kd
