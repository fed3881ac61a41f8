// The daemon's one background look-up: the names a pass newly blocks are resolved off the
// keeper's queue, one look-up at a time.
//
// Names may take seconds to resolve, and passes come faster than that when the app sends input
// after input. The worker keeps one thread for its whole life and at most one look-up waiting:
// a request made while a look-up runs replaces the one waiting (the newest names win, since they
// belong to the block now in force), and the running one is finished, not interrupted. So the
// daemon never holds more than one look-up's threads and processes, however many passes ask;
// the keeper spaces its requests in time as well (keeper.h).
//
// Threads: `request` and `stop` may be called from any thread (the keeper calls them on its
// queue). The thread is made at the first request. `found` runs on the worker's thread, never
// after `stop` has returned.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "helper/machine.h"

namespace kova {

class LookUpWorker {
 public:
  // What a finished look-up hands back: the addresses found for the names it was given.
  using Found = std::function<void(std::vector<std::string> addresses)>;

  // A worker that resolves names with `machine` and hands every result to `found`.
  LookUpWorker(std::shared_ptr<const Machine> machine, Found found);
  // Stops the worker (see `stop`).
  ~LookUpWorker();

  LookUpWorker(const LookUpWorker&) = delete;
  LookUpWorker& operator=(const LookUpWorker&) = delete;

  // Looks `names` up as soon as the worker is free; replaces a request still waiting. Nothing
  // happens once the worker is stopped, or when no thread can be made (like a failed look-up,
  // nothing is cut then).
  void request(std::vector<std::string> names);

  // Drops the waiting request, and what the running look-up finds is not handed back. Returns
  // at once: the thread ends by itself when its look-up is done.
  void stop();

  // Whether a look-up is running or waiting (tests).
  bool busy() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
};

}  // namespace kova
