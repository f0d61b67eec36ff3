/*
 * Hands out parsed JSON by path while the file's size and modification time match those stored
 * with it. Callers share one const document, which stays alive for them after its entry is
 * replaced.
 */
#include "platform/resources/content_json_cache.h"

#include <system_error>

#include "platform/core/content_error.h"
#include "platform/resources/file_reader.h"

namespace kd {
namespace fs = std::filesystem;

namespace {

std::shared_ptr<const nlohmann::json> parseFile(const fs::path& file) {
  std::string error;
  auto text = readContentFile(file, error);
  if (!text) throw ContentError(file.filename().string() + ": " + error);
  try {
    return std::make_shared<const nlohmann::json>(nlohmann::json::parse(*text));
  } catch (const nlohmann::json::parse_error& e) {
    throw ContentError(file.filename().string() + ": bad JSON: " + e.what());
  }
}

}  // namespace

std::shared_ptr<const nlohmann::json> ContentJsonCache::load(const fs::path& file) {
  // Taken before the read: if the file is changed in between, the new content is stored under the
  // old stamp, and the next load parses again.
  std::error_code sizeError, timeError;
  const auto size = fs::file_size(file, sizeError);
  const auto modified = fs::last_write_time(file, timeError);
  const bool known = !sizeError && !timeError;
  const std::string key = file.string();
  if (known) {
    auto it = entries_.find(key);
    if (it != entries_.end() && it->second.size == size && it->second.modified == modified) return it->second.json;
  }
  auto json = parseFile(file);
  ++parses_;
  // A failed parse throws before this, so only good documents are stored.
  if (known) entries_[key] = {size, modified, json};
  else entries_.erase(key);
  return json;
}

}  // namespace kd
