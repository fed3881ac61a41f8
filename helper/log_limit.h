// How often the helper logs a recurring cause of trouble: at most a few lines a minute for each
// cause (one, unless told otherwise).
//
// A hostile or broken peer can make the same failure happen thousands of times a second (a
// connection refused, a frame malformed, descriptors running out), and a stream of requests can
// make the same effect be logged as often (the hosts file written, the blocking changed); each
// cause still reaches the log, but never fast enough to flood it. The times are the caller's
// (seconds on a clock that only moves forward), so the limit is tested without waiting.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace kova {

class LogLimit {
 public:
  // Seconds over which the lines of one cause are counted.
  static constexpr double interval = 60;

  // At most `lines` lines of each cause in `interval` seconds (at least one).
  explicit LogLimit(std::size_t lines = 1) : lines_(lines == 0 ? 1 : lines) {}

  // Whether a line of `cause` may be logged at `now`. The first line of a cause opens its
  // interval; up to `lines` lines are allowed within it, and the first line once it is over (or
  // once the clock went back) opens the next one. Lines not allowed count for nothing.
  bool allows(std::string_view cause, double now) {
    auto [at, first] = last_.try_emplace(std::string(cause), Count{now, 0});
    Count& count = at->second;
    if (!first && !(now >= count.since && now - count.since < interval)) count = Count{now, 0};
    if (count.lines == lines_) return false;
    ++count.lines;
    return true;
  }

 private:
  struct Count {
    double since;       // when the cause's interval opened
    std::size_t lines;  // lines allowed in it
  };
  std::size_t lines_;
  std::map<std::string, Count, std::less<>> last_;
};

}  // namespace kova
