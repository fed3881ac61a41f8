// How often the helper logs a recurring cause of trouble: at most once a minute for each cause.
//
// A hostile or broken peer can make the same failure happen thousands of times a second (a
// connection refused, a frame malformed, descriptors running out); each cause still reaches the
// log, but never fast enough to flood it. The times are the caller's (seconds on a clock that
// only moves forward), so the limit is tested without waiting.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kova {

class LogLimit {
 public:
  // Seconds between two lines of one cause.
  static constexpr double interval = 60;

  // Whether a line of `cause` may be logged at `now`: the first time, and then once `interval`
  // seconds have passed since the last line of it that was allowed (or the clock went back).
  // An allowed line counts from `now`.
  bool allows(std::string_view cause, double now) {
    auto [at, first] = last_.try_emplace(std::string(cause), now);
    if (first) return true;
    if (now >= at->second && now - at->second < interval) return false;
    at->second = now;
    return true;
  }

 private:
  std::map<std::string, double, std::less<>> last_;
};

}  // namespace kova
