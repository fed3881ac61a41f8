#include "helper/launch_run.h"

#include <unistd.h>

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/base/json.h"
#include "core/base/numbers.h"
#include "core/variro/input.h"
#include "helper/files.h"
#include "helper/launch.h"

namespace kova::Launch {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Clock::duration after(double seconds) {
  return std::chrono::nanoseconds(clampToInt64(std::clamp(seconds, 0.0, longestRunSeconds) * 1e9, 0, INT64_MAX));
}

bool isInputName(const std::string& name) {
  constexpr std::string_view suffix = ".json";
  return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Scans the inbox at `deadline` and then every `inboxInterval` after it. A scan that runs late
// is not made up for: the next one comes an interval after the one that was due.
void scanAt(asio::steady_timer& timer, Clock::time_point deadline, const DryMachine& machine,
            const std::string& inboxPath, const std::shared_ptr<Keeper>& keeper) {
  timer.expires_at(deadline);
  timer.async_wait([&timer, deadline, &machine, inboxPath, keeper](const std::error_code& error) {
    if (error) return;
    inbox(machine, inboxPath, *keeper);
    Clock::time_point next = deadline + after(inboxInterval);
    const Clock::time_point now = Clock::now();
    while (next < now) next += after(inboxInterval);
    scanAt(timer, next, machine, inboxPath, keeper);
  });
}

// Ends the process at once, once the output has gone out: a background look-up may still be
// under way on a thread of its own, and nothing may be torn down under it.
[[noreturn]] void endProcess(int status) {
  std::fflush(nullptr);
  ::_exit(status);
}

}  // namespace

void run(const DryMachine& dryMachine, double seconds) {
  const Clock::time_point begun = Clock::now();
  asio::io_context queue;
  auto machine = std::make_shared<const DryMachine>(dryMachine);
  auto keeper = std::make_shared<Keeper>(machine, queue, LookUps::inBackground);
  asio::post(queue, [keeper] { keeper->start(); });

  const std::string inboxPath = machine->root + "/inbox";
  std::error_code ignored;
  fs::create_directories(inboxPath + "/done", ignored);

  asio::steady_timer scans(queue);
  scanAt(scans, begun + after(inboxFirstScan), *machine, inboxPath, keeper);

  // The end is set from the queue, behind the start, so even a run of no time has its first
  // pass; its moment still counts from now.
  asio::steady_timer ending(queue);
  const Clock::time_point end = begun + after(seconds);
  asio::post(queue, [&ending, end, keeper] {
    ending.expires_at(end);
    ending.async_wait([keeper](const std::error_code& error) {
      if (error) return;
      printStatus(keeper->status());
      endProcess(0);
    });
  });

  queue.run();
  endProcess(0);
}

void inbox(const DryMachine& machine, const std::string& inboxPath, Keeper& keeper) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator entry(inboxPath, error), last; !error && entry != last; entry.increment(error)) {
    std::string name = entry->path().filename().string();
    if (isInputName(name)) names.push_back(std::move(name));
  }
  if (error) return;
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    const std::string path = inboxPath + "/" + name;
    if (std::optional<VariroInput> input = readInput(path)) {
      machine.log(std::string(takenLine) + name);
      keeper.pass(*input);
    } else {
      machine.log(std::string(refusedLine) + name);
    }
    const std::string done = inboxPath + "/done/" + name;
    std::error_code ignored;
    fs::remove_all(done, ignored);
    fs::rename(path, done, ignored);
  }
}

}  // namespace kova::Launch
