// A fixed set of threads for work that runs side by side: the dig runs of a name look-up.
//
// The pool's threads are made at its first use and live as long as the pool (for the shared
// pool, the process), so however many look-ups come, the helper never holds more threads than
// the pool's width. One `run` at a time: a second caller waits for the first to finish.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kova {

class WorkPool {
 public:
  // A pool of `width` threads (at least 1), the caller of `run` counted among them.
  explicit WorkPool(std::size_t width);
  // Waits for the work under way, then ends the threads.
  ~WorkPool();

  WorkPool(const WorkPool&) = delete;
  WorkPool& operator=(const WorkPool&) = delete;

  // Runs `work(i)` for every i below `count` on the pool's threads and the calling one; returns
  // when every one is done. With no thread to be had, the caller does all of it.
  void run(std::size_t count, const std::function<void(std::size_t)>& work);

  // The pool the look-ups share: as wide as the processors, at most 8.
  static WorkPool& shared();

  std::size_t width() const { return width_; }

 private:
  void loop();
  // Takes items of the present job until none is left; called with `lock_` held.
  void drain(std::unique_lock<std::mutex>& hold);

  const std::size_t width_;
  std::mutex one_;  // one run at a time
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> threads_;
  const std::function<void(std::size_t)>* work_ = nullptr;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t running_ = 0;  // items being worked on
  bool stopping_ = false;
};

}  // namespace kova
