#include "helper/launch_daemon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <system_error>
#include <utility>

#include "core/shieldhelper/helper_install.h"
#include "core/shieldhelper/helper_status.h"
#include "helper/files.h"
#include "helper/process_runner.h"
#include "helper/real_machine.h"

namespace kova::Launch {
namespace {

// Ends the process at once: what was printed goes out, the tools still running (a background
// look-up's dig runs) end with it, and nothing else runs.
[[noreturn]] void endProcess(int status) {
  std::fflush(nullptr);
  ProcessRunner::endChildren();
  ::_exit(status);
}

}  // namespace

std::string startedLine() {
  return "Kova Variro helper " + std::to_string(VariroHelper::version) + " started.";
}

Daemon::Daemon(ServeOptions options) : options_(std::move(options)), terminate_(queue_) {
  std::shared_ptr<const Machine> machine = options_.machine;
  if (!machine) machine = std::make_shared<RealMachine>();
  // What a helper killed while writing left beside its files goes before anything is written.
  Files::removeLeftovers(machine->hostsPath());
  Files::removeLeftovers(machine->statePath());
  keeper_ = std::make_shared<Keeper>(machine, queue_, LookUps::inBackground);
  service_ = std::make_shared<const Service>(keeper_, [this] { leave(queue_, [this] { end(0); }); });

  if (!options_.door.log) options_.door.log = [machine](const std::string& line) { machine->log(line); };
  try {
    door_ = std::make_unique<DoorListener>(queue_, service_, options_.door);
  } catch (const std::system_error& error) {
    // Without its door the daemon still keeps the block it holds in force.
    machine->log(std::string(doorProblem) + error.what());
  }

  machine->log(startedLine());

  asio::post(queue_, [this] { keeper_->start(options_.wallTimer, options_.steadyTimer, PassTimers::monotonic); });

  std::weak_ptr<Keeper> weak = keeper_;
  auto pass = [weak] {
    if (std::shared_ptr<Keeper> keeper = weak.lock()) keeper->pass();
  };
  auto add = [this](const std::function<std::unique_ptr<Notification>()>& make) {
    try {
      if (std::unique_ptr<Notification> notification = make()) notifications_.push_back(std::move(notification));
    } catch (const std::system_error&) {
      // The timers still bring the next pass; it only comes later.
    }
  };
  add([&] { return options_.clockSet ? options_.clockSet(queue_, pass) : nullptr; });
  add([&] { return Notifications::zoneChange(queue_, options_.zoneFolder, pass); });

  // SIGTERM is caught for the queue: its handler runs between two pieces of work.
  terminate_.add(SIGTERM);
  terminate_.async_wait([this](const std::error_code& error, int) {
    if (!error) end(0);
  });
}

Daemon::~Daemon() {
  std::error_code ignored;
  terminate_.cancel(ignored);
  notifications_.clear();
  if (door_) door_->close();
}

int Daemon::run() {
  queue_.run();
  return status_;
}

void Daemon::end(int status) {
  status_ = status;
  // The socket file goes with the daemon: the process ends without running its destructors.
  if (door_) door_->close();
  queue_.stop();
}

void serve() { serve(ServeOptions{}); }

void serve(ServeOptions options) {
  ::umask(022);
  // Until the daemon catches SIGTERM for its queue, a SIGTERM is ignored rather than ending the
  // process with a status other than 0.
  std::signal(SIGTERM, SIG_IGN);
  // A hang-up (a terminal or launchd closing a session) must not end the one process that lifts
  // the block at its end; a peer gone mid-reply must not end it either.
  std::signal(SIGHUP, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  Daemon daemon(std::move(options));
  endProcess(daemon.run());
}

void leave(asio::io_context& queue, std::function<void()> end) {
  auto timer = std::make_shared<asio::steady_timer>(
      queue, std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(leaveDelay)));
  timer->async_wait([timer, end = std::move(end)](const std::error_code& error) {
    if (error) return;
    RealMachine::execute(launchctlPath, {"bootout", "system/" + VariroHelper::label()}, std::nullopt, launchctlLimit);
    end();
  });
}

}  // namespace kova::Launch
