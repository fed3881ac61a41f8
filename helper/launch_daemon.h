// The helper as the launch daemon: the life of the process that keeps the shield in force.
//
// Started by launchd as root without arguments, the helper sets up one queue (the keeper's
// single-threaded `asio::io_context`) and parks on it. Everything happens there, one piece at a
// time: the keeper's first pass, its two timers, the notifications of a set clock or a changed
// time zone (each runs a pass), the door's requests, SIGTERM (the process ends with status 0
// between two pieces of work, never inside a pass, and the door's socket file goes with it) and,
// half a second after the app was granted
// the helper's removal, the departure from launchd and the end of the process (status 0).
//
// `ServeOptions` say what the daemon works with; their defaults are the computer's (a real
// machine, the door at its system path admitting the installed app, the zone files in /etc, the
// system's timers and clock notification). Tests give their own paths, machine and event sources.
#pragma once

#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "helper/door.h"
#include "helper/keeper.h"
#include "helper/machine.h"
#include "helper/notifications.h"
#include "helper/pass_timer.h"
#include "helper/service.h"

namespace kova::Launch {

// Seconds between a granted removal and leaving launchd, and the limit of the launchctl run.
inline constexpr double leaveDelay = 0.5;
inline constexpr double launchctlLimit = 15;
inline constexpr const char* launchctlPath = "/bin/launchctl";

// The daemon's one log line of its own, when it has set itself up.
std::string startedLine();
// Logged when the door's socket cannot be made; the daemon keeps the block in force without it.
inline constexpr std::string_view doorProblem = "The door to the app could not be opened: ";

struct ServeOptions {
  // What the keeper acts on; none makes a `RealMachine` with an empty identifier cache.
  std::shared_ptr<const Machine> machine;
  // Where the door listens and which app it admits.
  DoorListener::Options door;
  // The folder of the zone files whose change is a change of the time zone.
  std::string zoneFolder = "/etc";
  // The keeper's timers and the notification of a set clock.
  PassTimerMaker wallTimer = PassTimers::wallClock;
  PassTimerMaker steadyTimer = PassTimers::monotonic;
  NotificationMaker clockSet = Notifications::clockSet;
};

// The daemon, set up and ready to park.
class Daemon {
 public:
  // Sets the daemon up, in this order: the machine, the removal of temporary files that a killed
  // helper left beside the hosts and state files (`Files::removeLeftovers`), the keeper (`inline` off; this loads the
  // state file), the service whose leaving step is `leave`, the door's listener, the start line
  // in the machine's log, the keeper's start (handed to the queue, so the first pass is the first
  // work the queue does), the clock and time-zone notifications (each runs a pass with no input
  // and no reply) and SIGTERM. A door or notification that cannot be made leaves the daemon
  // without it: the door's failure is logged (`doorProblem`), and without a notification the
  // timers still bring a pass within a minute. Nothing runs until `run`.
  explicit Daemon(ServeOptions options = {});
  ~Daemon();

  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // Runs the queue on this thread until SIGTERM or a granted removal ends the daemon, and
  // returns the exit status (0).
  int run();

  // Ends the daemon with `status`: the door is closed (its socket file removed) and `run`
  // returns after the work now running. Call on the queue.
  void end(int status);

  asio::io_context& queue() { return queue_; }
  Keeper& keeper() { return *keeper_; }
  // The door's listener; none when it could not be made.
  DoorListener* door() { return door_.get(); }

 private:
  ServeOptions options_;
  asio::io_context queue_;
  std::shared_ptr<Keeper> keeper_;
  std::shared_ptr<const Service> service_;
  std::unique_ptr<DoorListener> door_;
  std::vector<std::unique_ptr<Notification>> notifications_;
  asio::signal_set terminate_;
  int status_ = 0;
};

// The launch daemon with the computer's options: the process's file-creation mask becomes 022
// (nothing it makes is writable by group or others), SIGHUP and SIGPIPE are ignored, then
// `Daemon` runs until it ends the process with its status.
[[noreturn]] void serve();
// The same with other options (tests start the daemon this way with paths of their own).
[[noreturn]] void serve(ServeOptions options);

// Leaving launchd after a granted removal: `leaveDelay` seconds later, on `queue`, runs
// launchctl with "bootout" and "system/" followed by the helper label through the real process
// runner (limit `launchctlLimit`, its result ignored: without launchctl the run gives -1), then
// calls `end`.
void leave(asio::io_context& queue, std::function<void()> end);

}  // namespace kova::Launch
