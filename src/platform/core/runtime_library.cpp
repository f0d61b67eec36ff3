/*
 * Picks a library's file name, the environment's choice ahead of the built-in one, and loads each
 * name through SDL once, giving later callers the same pointer.
 */
#include "platform/core/runtime_library.h"

#include <cstdlib>
#include <map>
#include <mutex>

namespace kd {

std::string RuntimeLibrary::fileName(const char* variable, const char* builtName) {
  const char* chosen = std::getenv(variable);
  return chosen != nullptr && *chosen != '\0' ? std::string(chosen) : std::string(builtName);
}

void* RuntimeLibrary::open(const std::string& file, std::string* error) {
  static std::mutex guard;
  static std::map<std::string, void*> opened;
  std::lock_guard lock(guard);
  if (auto it = opened.find(file); it != opened.end()) return it->second;
  void* library = SDL_LoadObject(file.c_str());
  // Nothing is stored on failure, so the next call for this file tries to load it again.
  if (!library) {
    if (error) *error = "can't load " + file + ": " + SDL_GetError();
    return nullptr;
  }
  return opened[file] = library;
}

}  // namespace kd
