#pragma once
// A shared library opened at run time with SDL_LoadObject, so what it brings loads only when
// the game first needs it. Each file is opened once and kept until the process ends (its code
// may still run on SDL's threads).
#include <SDL.h>

#include <map>
#include <mutex>
#include <string>

namespace kd {

class RuntimeLibrary {
 public:
  // The opened library; null and `error` ("can't load FILE: why") when it can't be opened.
  static void* open(const std::string& file, std::string* error);

  // The file named by the environment variable when it is set and not empty (tests point one at
  // a missing file), else `builtName`, the one the build found.
  static std::string fileName(const char* variable, const char* builtName);

  // Sets `out` to the function `name`; the first name not found goes to `missing`.
  template <class F>
  static void find(void* library, const char* name, F& out, std::string& missing) {
    out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
    if (!out && missing.empty()) missing = name;
  }

  // The table of functions `Table` of the library `file`, filled once by `fill(library, table,
  // missing)` (with find) and kept, one per file name; null and `error` ("can't load FILE: why",
  // "FILE has no NAME") when the file can't be opened or lacks a function, tried again on the
  // next call. Safe from any thread.
  template <class Table, class Fill>
  static const Table* functions(const std::string& file, std::string* error, Fill fill) {
    static std::mutex guard;
    static std::map<std::string, Table> found;
    std::lock_guard lock(guard);
    if (auto it = found.find(file); it != found.end()) return &it->second;
    void* library = open(file, error);
    if (!library) return nullptr;
    Table table;
    std::string missing;
    fill(library, table, missing);
    if (!missing.empty()) {
      if (error) *error = file + " has no " + missing;
      return nullptr;
    }
    return &(found[file] = table);
  }
};

}  // namespace kd
