// Waiting a while inside a coroutine: the sync link spaces its runs and its flush with it.
//
// `sleep` completes after the given number of seconds, or at once with the cancellation error
// (core/net/errors.h) when the awaiting coroutine is cancelled, before or while it waits. The
// link is given its sleeper, so that tests can put one in that takes no time.
#pragma once

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif

#include <asio/awaitable.hpp>

namespace kova {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual asio::awaitable<void> sleep(double seconds) = 0;
};

// Waits on an asio steady timer (the monotonic clock, which the wall clock's changes do not
// move) on the awaiting coroutine's executor. A wait that is not a positive number of seconds
// ends at the next turn of the executor; one too long for the clock waits as long as it can.
class SteadySleeper final : public Sleeper {
 public:
  asio::awaitable<void> sleep(double seconds) override;
};

}  // namespace kova
