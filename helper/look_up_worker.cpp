#include "helper/look_up_worker.h"

#include <system_error>
#include <thread>
#include <utility>

namespace kova {

// Held by the worker and its thread; the thread keeps it (and the machine) alive until it ends.
struct LookUpWorker::Shared {
  std::shared_ptr<const Machine> machine;
  Found found;
  mutable std::mutex lock;
  std::condition_variable wake;
  std::optional<std::vector<std::string>> waiting;
  bool running = false;  // a look-up is under way
  bool started = false;  // the thread was made
  bool stopped = false;

  void loop() {
    std::unique_lock<std::mutex> hold(lock);
    while (true) {
      wake.wait(hold, [&] { return stopped || waiting.has_value(); });
      if (stopped) {
        // A stopped worker lets go of the machine at once.
        machine.reset();
        return;
      }
      std::vector<std::string> names = std::move(*waiting);
      waiting.reset();
      running = true;
      hold.unlock();
      std::vector<std::string> addresses = machine->lookUp(names);
      hold.lock();
      running = false;
      if (stopped) {
        machine.reset();
        return;
      }
      // Handed back under the lock, so that no result comes once `stop` has returned.
      if (!stopped && found) found(std::move(addresses));
    }
  }
};

LookUpWorker::LookUpWorker(std::shared_ptr<const Machine> machine, Found found)
    : shared_(std::make_shared<Shared>()) {
  shared_->machine = std::move(machine);
  shared_->found = std::move(found);
}

LookUpWorker::~LookUpWorker() { stop(); }

void LookUpWorker::request(std::vector<std::string> names) {
  std::lock_guard<std::mutex> hold(shared_->lock);
  if (shared_->stopped) return;
  if (!shared_->started) {
    try {
      std::thread([shared = shared_] { shared->loop(); }).detach();
    } catch (const std::system_error&) {
      return;
    }
    shared_->started = true;
  }
  shared_->waiting = std::move(names);
  shared_->wake.notify_one();
}

void LookUpWorker::stop() {
  std::lock_guard<std::mutex> hold(shared_->lock);
  shared_->stopped = true;
  shared_->waiting.reset();
  shared_->wake.notify_one();
}

bool LookUpWorker::busy() const {
  std::lock_guard<std::mutex> hold(shared_->lock);
  return shared_->running || shared_->waiting.has_value();
}

}  // namespace kova
