/*
 * Checks that the pool runs each index exactly once, stays within its width over repeated runs,
 * and loses no item when several threads call `run` together.
 */
#include "helper/work_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace kova {
namespace {

TEST(WorkPool, EveryItemRunsOnceOnThreadsThatLastFromRunToRun) {
  WorkPool pool(4);
  std::mutex lock;
  std::set<std::thread::id> first;
  std::set<std::thread::id> all;
  for (int round = 0; round < 30; ++round) {
    // Fresh counters each round, one per index: a skipped item shows as 0, a repeated one as 2.
    std::vector<std::atomic<int>> runs(64);
    pool.run(runs.size(), [&](std::size_t i) {
      ++runs[i];
      // The counters are atomic, but the sets are not and need the lock.
      std::lock_guard<std::mutex> hold(lock);
      all.insert(std::this_thread::get_id());
      if (round == 0) first.insert(std::this_thread::get_id());
    });
    for (const auto& r : runs) ASSERT_EQ(r.load(), 1) << "round " << round;
  }
  // Thirty look-ups' worth of work, never more threads than the pool's width (the callers'
  // thread among them).
  EXPECT_LE(all.size(), pool.width());
  pool.run(0, [](std::size_t) { FAIL() << "nothing to run"; });
}

TEST(WorkPool, RunsFromSeveralThreadsTakeTurns) {
  WorkPool pool(3);
  std::atomic<int> total{0};
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c) {
    callers.emplace_back([&] {
      for (int i = 0; i < 10; ++i) pool.run(20, [&](std::size_t) { ++total; });
    });
  }
  for (std::thread& t : callers) t.join();
  // 4 callers, 10 runs each, 20 items a run: 800.
  EXPECT_EQ(total.load(), 4 * 10 * 20);
}

}  // namespace
}  // namespace kova
