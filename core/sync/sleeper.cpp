#include "core/sync/sleeper.h"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <chrono>

namespace kova {

asio::awaitable<void> SteadySleeper::sleep(double seconds) {
  using Clock = std::chrono::steady_clock;
  // About 292 years: beyond it the nanosecond count of the clock would overflow.
  constexpr double longest = 9.0e9;
  const double held = seconds > 0 ? (seconds < longest ? seconds : longest) : 0.0;  // NaN gives 0
  asio::steady_timer timer(co_await asio::this_coro::executor);
  timer.expires_after(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(held)));
  co_await timer.async_wait(asio::use_awaitable);
}

}  // namespace kova
