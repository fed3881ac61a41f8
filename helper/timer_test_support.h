// Timers the helper's tests fire themselves, in place of the keeper's two pass timers.
//
// Every schedule, cancel and destruction is recorded in one list, in order ("wall 60",
// "steady cancel", "wall gone"), and the handlers the keeper gave its timers are kept, so a test
// runs "the wall-clock timer fired" by calling `TimerLog::wall` on the queue.
#pragma once

#include <asio/io_context.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/base/numbers.h"
#include "helper/pass_timer.h"

namespace kova::testing {

struct TimerLog {
  std::vector<std::string> events;
  PassTimer::Handler wall;    // copies of the handlers the keeper gave its timers
  PassTimer::Handler steady;

  // The events since the last call.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
};

class FakeTimer : public PassTimer {
 public:
  FakeTimer(std::shared_ptr<TimerLog> log, std::string name) : log_(std::move(log)), name_(std::move(name)) {}
  ~FakeTimer() override { log_->events.push_back(name_ + " gone"); }
  void schedule(double seconds) override { log_->events.push_back(name_ + " " + format("%g", seconds)); }
  void cancel() override { log_->events.push_back(name_ + " cancel"); }

 private:
  std::shared_ptr<TimerLog> log_;
  std::string name_;
};

// Makes fake timers named `name` ("wall" or "steady") that record into `log`.
inline PassTimerMaker fakeTimer(const std::shared_ptr<TimerLog>& log, const std::string& name) {
  return [log, name](asio::io_context&, PassTimer::Handler handler) {
    (name == "wall" ? log->wall : log->steady) = handler;
    return std::make_unique<FakeTimer>(log, name);
  };
}

}  // namespace kova::testing
