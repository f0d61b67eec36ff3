#pragma once
// A few threads beside the frame loop for self-contained work: decoding picture files while the
// window opens or a frame is drawn. A job gets everything it needs by value, touches nothing of
// an engine (no log, no scene) and hands its result back through its future; the one who asked
// waits on the future when the result is due, so what a run sees never depends on which thread
// got there first. A job that may still run while the window opens must not read the C locale
// (SDL sets it for a moment there), so no job parses text with numbers.
//
// One pool serves the process (engines come and go, tests make many); its threads start with the
// first job, at most four and never more than the machine's hardware threads, and are joined at
// exit after the jobs still queued have run.
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <queue>
#include <thread>
#include <type_traits>
#include <vector>

namespace kd {

class WorkerPool {
 public:
  static WorkerPool& shared();

  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  template <class F>
  std::future<std::invoke_result_t<F>> submit(F job) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<F>()>>(std::move(job));
    auto result = task->get_future();
    enqueue([task] { (*task)(); });
    return result;
  }

  int threadCount() const { return wanted_; }

 private:
  void enqueue(std::function<void()> job);
  void run();

  const int wanted_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::queue<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace kd
