// Jobs on the worker threads hand their results back, and a pool never leaves one undone.
#include "platform/core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>

namespace kd {
namespace {

TEST(WorkerPool, EveryJobsResultComesBackToTheOneWhoAsked) {
  WorkerPool pool(3);
  std::vector<std::future<int>> results;
  for (int i = 0; i < 50; ++i) results.push_back(pool.submit([i] { return i * i; }));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(results[static_cast<size_t>(i)].get(), i * i);
}

TEST(WorkerPool, JobsStillQueuedRunBeforeThePoolIsGone) {
  std::atomic<int> ran = 0;
  {
    WorkerPool pool(1);
    for (int i = 0; i < 20; ++i) pool.submit([&ran] { ++ran; });
  }
  EXPECT_EQ(ran.load(), 20);
}

TEST(WorkerPool, AJobsExceptionReachesItsFuture) {
  auto failed = WorkerPool::shared().submit([]() -> int { throw std::runtime_error("bad file"); });
  EXPECT_THROW(failed.get(), std::runtime_error);
  EXPECT_EQ(WorkerPool::shared().submit([] { return 7; }).get(), 7) << "the thread goes on after a failed job";
}

}  // namespace
}  // namespace kd
