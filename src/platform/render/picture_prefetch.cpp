/*
 * Keeps one future per normalised file path: prefetch adds them, take hands out and removes them,
 * and endFrame drops the finished leftovers.
 */
#include "platform/render/picture_prefetch.h"

#include <chrono>

#include "platform/core/worker_pool.h"

namespace kd {
namespace fs = std::filesystem;

PicturePrefetch::PicturePrefetch(Engine& /*engine*/) {}

// Futures of jobs still running are simply let go: the job keeps its own state alive.
PicturePrefetch::~PicturePrefetch() = default;

void PicturePrefetch::prefetch(const std::vector<Wanted>& pictures) {
  for (const Wanted& wanted : pictures) {
    // "a/./b.png" and "a/b.png" give one key, so one job.
    std::string key = wanted.file.lexically_normal().string();
    if (pending_.contains(key)) continue;
    pending_.emplace(key, WorkerPool::shared().submit([file = wanted.file] { return decodePictureFile(file); }));
  }
}

std::optional<DecodedPicture> PicturePrefetch::take(const fs::path& file) {
  auto it = pending_.find(file.lexically_normal().string());
  if (it == pending_.end()) return std::nullopt;
  // get() uses up the future, so its entry goes too; a second take returns nullopt.
  DecodedPicture picture = it->second.get();
  pending_.erase(it);
  ++taken_;
  return picture;
}

void PicturePrefetch::endFrame() {
  // A zero wait only polls: running jobs stay for a later frame.
  for (auto it = pending_.begin(); it != pending_.end();)
    it = it->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready ? pending_.erase(it) : std::next(it);
}

}  // namespace kd
