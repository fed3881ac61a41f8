/*
 * Drives the sleeper's coroutine on an io_context that has no other work, so a bounded run returns
 * as soon as the wait is over. One test cancels an hour's wait through a cancellation slot, the
 * other passes waits of zero, below zero and NaN. Both keep the completion's exception, which
 * tells a cancelled end from a plain one.
 */
#include "core/sync/sleeper.h"

#include <gtest/gtest.h>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

#include <chrono>
#include <exception>
#include <limits>

#include "core/net/errors.h"

namespace kova {
namespace {

TEST(SteadySleeper, ALongWaitCancelledEndsAtOnceWithTheCancellationError) {
  asio::io_context io;
  SteadySleeper sleeper;
  asio::cancellation_signal signal;
  bool ended = false;
  std::exception_ptr error;
  asio::co_spawn(io, sleeper.sleep(3600),
                 asio::bind_cancellation_slot(signal.slot(), [&](std::exception_ptr e) {
                   ended = true;
                   error = e;
                 }));
  // Runs what is ready without blocking, so the coroutine is already suspended in its wait when
  // the signal is emitted.
  io.poll();
  EXPECT_FALSE(ended);  // it waits
  const auto started = std::chrono::steady_clock::now();
  signal.emit(asio::cancellation_type::terminal);
  io.run_for(std::chrono::seconds(10));  // returns as soon as nothing is left to run
  EXPECT_TRUE(ended);
  EXPECT_TRUE(isCancellation(error));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(SteadySleeper, WaitsThatAreNotPositiveEndAtTheNextTurn) {
  // NaN compares false with everything: a guard written `seconds <= 0` would let it through,
  // `!(seconds > 0)` catches it.
  for (double seconds : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(seconds);
    asio::io_context io;
    SteadySleeper sleeper;
    bool ended = false;
    std::exception_ptr error;
    asio::co_spawn(io, sleeper.sleep(seconds), [&](std::exception_ptr e) {
      ended = true;
      error = e;
    });
    io.run_for(std::chrono::seconds(10));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(error);
  }
}

}  // namespace
}  // namespace kova
