/*
 * Shares out the indexes of one job among worker threads and the caller of `run`. `run` publishes
 * the job under `lock_`, wakes the workers and joins in through `drain`, where each index is
 * claimed under the lock and worked on outside it. It then waits on `done_` until no item is
 * running.
 */
#include "helper/work_pool.h"

#include <algorithm>
#include <system_error>

namespace kova {

WorkPool::WorkPool(std::size_t width) : width_(std::max<std::size_t>(1, width)) {}

WorkPool::~WorkPool() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

WorkPool& WorkPool::shared() {
  static WorkPool pool(std::min<std::size_t>(8, std::max(1u, std::thread::hardware_concurrency())));
  return pool;
}

void WorkPool::drain(std::unique_lock<std::mutex>& hold) {
  while (work_ != nullptr && next_ < count_) {
    const std::size_t item = next_++;
    const std::function<void(std::size_t)>& work = *work_;
    ++running_;
    hold.unlock();
    work(item);
    hold.lock();
    --running_;
  }
  if (work_ != nullptr && next_ >= count_ && running_ == 0) done_.notify_all();
}

void WorkPool::loop() {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    wake_.wait(hold, [&] { return stopping_ || (work_ != nullptr && next_ < count_); });
    if (stopping_) return;
    drain(hold);
  }
}

void WorkPool::run(std::size_t count, const std::function<void(std::size_t)>& work) {
  if (count == 0) return;
  std::lock_guard<std::mutex> one(one_);
  std::unique_lock<std::mutex> hold(lock_);
  // The caller fills the last place: width 4 starts 3 threads, width 1 none.
  while (threads_.size() + 1 < width_) {
    try {
      threads_.emplace_back([this] { loop(); });
    } catch (const std::system_error&) {
      break;  // fewer threads: the ones there (and the caller) take the rest
    }
  }
  work_ = &work;
  count_ = count;
  next_ = 0;
  wake_.notify_all();
  drain(hold);
  // Items claimed by other threads may still be using the caller's `work`.
  done_.wait(hold, [&] { return next_ >= count_ && running_ == 0; });
  work_ = nullptr;
}

}  // namespace kova
