#pragma once
// Parsed scene and prefab files kept for the engine's life: the level is loaded again for every
// patient, and parsing its JSON was half the cost of a load. A file is parsed again as soon as its
// size or modification time changes, so an edited file is never served stale.
//
// A scene met for the first time has its prefab files read and parsed on the worker threads while
// the scene itself is built (prefetchTree): each file parsed there names the prefabs it uses, and
// those are parsed next. A file parsed ahead is served only while it is still the file on disk.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace kd {

class Engine;

class ContentJsonCache {
 public:
  explicit ContentJsonCache(Engine&) {}
  ~ContentJsonCache();
  ContentJsonCache(const ContentJsonCache&) = delete;
  ContentJsonCache& operator=(const ContentJsonCache&) = delete;

  // The file's JSON; throws ContentError naming the file when it can't be read or parsed.
  std::shared_ptr<const nlohmann::json> load(const std::filesystem::path& file);

  // The file of the prefab `name` (called on worker threads: it must only compute a path).
  using PrefabFile = std::function<std::filesystem::path(const std::string& name)>;
  // Starts parsing `file` and, as they turn up, the prefab files it and they name ("prefab":
  // name), on the worker threads; nothing when `file` is cached already.
  void prefetchTree(const std::filesystem::path& file, PrefabFile prefabFile);
  // Lets go of the files parsed ahead and not taken: those no worker started on are never
  // parsed, the ones being parsed are waited for. A scene load ends with it, so no parse runs on
  // beside what comes next (opening the window sets the C locale for a moment, which a number
  // being parsed on another thread would see).
  void settleAhead();

  // Files read and parsed so far (a file served from the cache again is not counted).
  size_t parses() const { return parses_; }

  struct Parsed;
  struct AheadFile;
  struct Ahead;

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::shared_ptr<const nlohmann::json> json;
  };
  std::map<std::string, Entry> entries_;
  std::shared_ptr<Ahead> ahead_;
  size_t parses_ = 0;
};

}  // namespace kd
