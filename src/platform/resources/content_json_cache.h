#pragma once
// Parsed scene and prefab files kept for the engine's life: the level is loaded again for every
// patient, and parsing its JSON was half the cost of a load. A file is parsed again as soon as its
// size or modification time changes, so an edited file is never served stale.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kd {

class Engine;

class ContentJsonCache {
 public:
  explicit ContentJsonCache(Engine&) {}
  ContentJsonCache(const ContentJsonCache&) = delete;
  ContentJsonCache& operator=(const ContentJsonCache&) = delete;

  // The file's JSON; throws ContentError naming the file when it can't be read or parsed.
  std::shared_ptr<const nlohmann::json> load(const std::filesystem::path& file);

  // Files read and parsed so far (a file served from the cache again is not counted).
  size_t parses() const { return parses_; }

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<const nlohmann::json> json;
  };
  std::map<std::string, Entry> entries_;
  size_t parses_ = 0;
};

}  // namespace kd
