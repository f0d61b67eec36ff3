/*
 * Opens libraries under one lock and remembers them by the exact file string. Failures are not
 * remembered, so a later call tries again.
 */
#include "platform/core/runtime_library.h"

#include <map>
#include <mutex>

namespace kd {

void* RuntimeLibrary::open(const std::string& file, std::string* error) {
  static std::mutex guard;
  static std::map<std::string, void*> opened;
  std::lock_guard lock(guard);
  if (auto it = opened.find(file); it != opened.end()) return it->second;
  void* library = SDL_LoadObject(file.c_str());
  if (!library) {
    if (error) *error = "can't load " + file + ": " + SDL_GetError();
    return nullptr;
  }
  return opened[file] = library;
}

}  // namespace kd
