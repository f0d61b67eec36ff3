#include "platform/resources/content_json_cache.h"

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/core/content_error.h"
#include "platform/core/worker_pool.h"
#include "platform/resources/file_reader.h"

namespace kd {
namespace fs = std::filesystem;

// A file read and parsed, with what it was on disk; `error` is the ContentError text otherwise.
struct ContentJsonCache::Parsed {
  bool known = false;  // size and time could be read
  std::uintmax_t size = 0;
  fs::file_time_type modified;
  std::shared_ptr<const nlohmann::json> json;
  std::string error;
};

// One file to parse ahead. Whoever claims it first parses it: a worker that gets to it, the load
// that needs it before any worker started on it, or nobody when it is let go first (settleAhead).
struct ContentJsonCache::AheadFile {
  fs::path file;
  std::atomic<bool> claimed = false;
  std::promise<Parsed> promise;
  std::future<Parsed> result = promise.get_future();
};

// The files being parsed ahead, shared with the jobs.
struct ContentJsonCache::Ahead {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<AheadFile>> files;
  ContentJsonCache::PrefabFile prefabFile;
};

namespace {

ContentJsonCache::Parsed parseFile(const fs::path& file) {
  ContentJsonCache::Parsed p;
  std::error_code sizeError, timeError;
  p.size = fs::file_size(file, sizeError);
  p.modified = fs::last_write_time(file, timeError);
  p.known = !sizeError && !timeError;
  std::string error;
  auto text = readContentFile(file, error);
  if (!text) {
    p.error = file.filename().string() + ": " + error;
    return p;
  }
  try {
    p.json = std::make_shared<const nlohmann::json>(nlohmann::json::parse(*text));
  } catch (const nlohmann::json::parse_error& e) {
    p.error = file.filename().string() + ": bad JSON: " + e.what();
  }
  return p;
}

void prefabNames(const nlohmann::json& node, std::vector<std::string>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (it.key() == "prefab" && it.value().is_string()) out.push_back(it.value().get<std::string>());
      else prefabNames(it.value(), out);
    }
  } else if (node.is_array()) {
    for (const auto& item : node) prefabNames(item, out);
  }
}

// Queues `file` unless it is queued already; the job queues the prefabs the file names.
void queue(const std::shared_ptr<ContentJsonCache::Ahead>& ahead, const fs::path& file) {
  auto job = std::make_shared<ContentJsonCache::AheadFile>();
  job->file = file;
  {
    std::lock_guard lock(ahead->mutex);
    if (!ahead->files.emplace(file.string(), job).second) return;
  }
  std::weak_ptr<ContentJsonCache::Ahead> weak = ahead;
  WorkerPool::shared().submit([weak, job] {
    if (job->claimed.exchange(true)) return;
    try {
      ContentJsonCache::Parsed parsed = parseFile(job->file);
      if (auto still = weak.lock(); still && parsed.json) {
        std::vector<std::string> names;
        prefabNames(*parsed.json, names);
        ContentJsonCache::PrefabFile prefabFile;
        {
          std::lock_guard lock(still->mutex);
          prefabFile = still->prefabFile;
        }
        for (const auto& name : names) queue(still, prefabFile(name));
      }
      job->promise.set_value(std::move(parsed));
    } catch (...) {
      job->promise.set_exception(std::current_exception());  // the load that takes it fails as it would here
    }
  });
}

}  // namespace

void ContentJsonCache::settleAhead() {
  if (!ahead_) return;
  // A job still running may queue more files as it ends: go round until none is left.
  for (;;) {
    std::map<std::string, std::shared_ptr<AheadFile>> left;
    {
      std::lock_guard lock(ahead_->mutex);
      left.swap(ahead_->files);
    }
    if (left.empty()) return;
    for (auto& [key, job] : left)
      if (job->claimed.exchange(true)) job->result.wait();
  }
}

ContentJsonCache::~ContentJsonCache() { settleAhead(); }

void ContentJsonCache::prefetchTree(const fs::path& file, PrefabFile prefabFile) {
  if (entries_.contains(file.string())) return;
  if (!ahead_) ahead_ = std::make_shared<Ahead>();
  {
    std::lock_guard lock(ahead_->mutex);
    ahead_->prefabFile = std::move(prefabFile);
  }
  queue(ahead_, file);
}

std::shared_ptr<const nlohmann::json> ContentJsonCache::load(const fs::path& file) {
  std::error_code sizeError, timeError;
  const auto size = fs::file_size(file, sizeError);
  const auto modified = fs::last_write_time(file, timeError);
  const bool known = !sizeError && !timeError;
  const std::string key = file.string();
  if (known) {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.size == size && it->second.modified == modified) return it->second.json;
  }
  std::optional<Parsed> ahead;
  if (ahead_) {
    std::shared_ptr<AheadFile> pending;
    {
      std::lock_guard lock(ahead_->mutex);
      if (auto it = ahead_->files.find(key); it != ahead_->files.end()) {
        pending = std::move(it->second);
        ahead_->files.erase(it);
      }
    }
    // A file no worker has started on is parsed here and now; one parsed ahead is served only
    // while it is still the file on disk.
    if (pending && pending->claimed.exchange(true)) {
      Parsed p = pending->result.get();
      if (p.known && known && p.size == size && p.modified == modified) ahead = std::move(p);
    }
  }
  Parsed parsed = ahead ? std::move(*ahead) : parseFile(file);
  if (!parsed.json) throw ContentError(parsed.error);
  ++parses_;
  if (known) entries_[key] = {size, modified, parsed.json};
  else entries_.erase(key);
  return parsed.json;
}

}  // namespace kd
