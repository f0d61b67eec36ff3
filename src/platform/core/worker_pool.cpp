#include "platform/core/worker_pool.h"

#include <algorithm>

namespace kd {

WorkerPool& WorkerPool::shared() {
  static WorkerPool pool(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)));
  return pool;
}

WorkerPool::WorkerPool(int threads) : wanted_(std::max(1, threads)) {}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& t : threads_) t.join();
}

void WorkerPool::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push(std::move(job));
    // Threads start as work comes: a run that never asks for any has none.
    if (static_cast<int>(threads_.size()) < wanted_ && threads_.size() < jobs_.size()) threads_.emplace_back([this] { run(); });
  }
  ready_.notify_one();
}

void WorkerPool::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to do
      job = std::move(jobs_.front());
      jobs_.pop();
    }
    job();
  }
}

}  // namespace kd
