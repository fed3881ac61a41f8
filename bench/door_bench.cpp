// How long the app waits at the helper's door, and how much memory the daemon holds while idle.
//
// The door is served on the keeper's queue, running on a thread of its own as in the daemon, over
// a keeper in a dry folder; the benchmark's thread is the app. The input is a typical one: one
// block list of two sites and an app, blocked by a running deep work (helper/testdata).
//
//   BM_DoorStatus            one status request and its answer over a connection kept open
//   BM_DoorApply             one apply of the typical input and its answer (a whole pass up to
//                            the answer; the same input each time, so the hosts file stays)
//   BM_DoorConnectStatus     a new connection, with the peer check, for one status request;
//                            only where this program can be admitted (root's executable in
//                            root's folders)
//   BM_DoorStatusLatency     the median and 99th percentile of a status round trip through the
//                            listener, quiet and under a flood of connections it does not admit
//   BM_UnixSocketEcho        the reference for the last: the same frames over a bare Unix socket
//                            pair, answered by a thread that sends back the door's reply as it is
//   BM_DaemonIdleMemory      the resident memory (VmRSS) of a daemon process in a dry folder,
//                            idle after its first pass, and after it took in the typical input
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <asio/executor_work_guard.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/base/date.h"
#include "core/shieldhelper/helper_install.h"
#include "helper/door.h"
#include "helper/dry_machine.h"
#include "helper/keeper.h"
#include "helper/launch_daemon.h"
#include "helper/memory_test_support.h"
#include "helper/peer_check.h"
#include "helper/service.h"

namespace kova {
namespace {

namespace fs = std::filesystem;

constexpr const char* nowText = "2026-12-17T09:00:00Z";

std::string sourceFolder() {
  const char* source = std::getenv("KOVA_SOURCE_DIR");
  if (source != nullptr && *source != '\0') return source;
  return fs::path(__FILE__).parent_path().parent_path().string();
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string typicalInput() { return readWhole(sourceFolder() + "/helper/testdata/deep-work.json"); }

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kova-door-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
    fs::create_directories(path_ + "/dry/etc");
    std::ofstream(path_ + "/dry/etc/hosts") << "127.0.0.1\tlocalhost\n::1\tlocalhost\n";
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::shared_ptr<DryMachine> dryMachine(const std::string& root) {
  auto machine = std::make_shared<DryMachine>(root);
  machine->now = *parseISO8601(nowText);
  machine->uptime = 100;
  machine->boot = "b1";
  machine->zone = *Calendar::named("Europe/Berlin");
  machine->quiet = true;
  return machine;
}

// A keeper and its service with the queue running on a thread of its own, as in the daemon.
struct Served {
  TempFolder folder;
  asio::io_context queue;
  std::shared_ptr<Keeper> keeper = std::make_shared<Keeper>(dryMachine(folder.path() + "/dry"), queue, LookUps::inBackground);
  std::shared_ptr<const Service> service = std::make_shared<const Service>(keeper, [] {});
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(queue);
  std::thread thread{[this] { queue.run(); }};

  ~Served() {
    work.reset();
    queue.stop();
    thread.join();
  }
};

void BM_DoorStatus(benchmark::State& state) {
  Served served;
  DoorClient door = DoorClient::inProcess(served.queue, served.service);
  door.apply(typicalInput());
  for (auto _ : state) benchmark::DoNotOptimize(door.status());
}
BENCHMARK(BM_DoorStatus)->Unit(benchmark::kMicrosecond);

void BM_DoorApply(benchmark::State& state) {
  Served served;
  DoorClient door = DoorClient::inProcess(served.queue, served.service);
  const std::string input = typicalInput();
  for (auto _ : state) benchmark::DoNotOptimize(door.apply(input));
}
BENCHMARK(BM_DoorApply)->Unit(benchmark::kMicrosecond);

void BM_DoorConnectStatus(benchmark::State& state) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  if (!PeerCheck(VariroHelper::appRequirement(), self).admitsProcess(::getpid())) {
    state.SkipWithError("this program cannot be admitted (not root's, or in a folder open to others)");
    for (auto _ : state) {
    }
    return;
  }
  Served served;
  DoorListener listener(served.queue, served.service, {served.folder.path() + "/door", self, {}, {}});
  for (auto _ : state) {
    DoorClient door = DoorClient::connect(served.folder.path() + "/door");
    benchmark::DoNotOptimize(door.status());
  }
}
BENCHMARK(BM_DoorConnectStatus)->Unit(benchmark::kMicrosecond);

// A copy of this program started with KOVA_BENCH_FLOOD=<door> is the flood of
// BM_DoorStatusLatency: a program the door does not admit, connecting and hanging up as fast as
// it can until <door>.stop appears (or 200,000 connections were made). It floods before the
// benchmark library starts and never returns.
[[maybe_unused]] const bool floodWhenAsked = [] {
  const char* door = std::getenv("KOVA_BENCH_FLOOD");
  if (door == nullptr) return false;
  const std::string stop = std::string(door) + ".stop";
  for (int i = 0; i < 200000 && (i % 64 != 0 || !fs::exists(stop)); ++i) {
    try {
      DoorClient::connect(door);
    } catch (const DoorClient::Failure&) {
    }
  }
  ::_exit(0);
}();

// The round trip of one status request over a connection kept open, through the daemon's
// listener: its median and 99th percentile, with the door quiet (argument 0) and under a flood
// of connections from a program it does not admit (argument 1, four flooding processes).
void BM_DoorStatusLatency(benchmark::State& state) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  if (!PeerCheck(VariroHelper::appRequirement(), self).admitsProcess(::getpid())) {
    state.SkipWithError("this program cannot be admitted (not root's, or in a folder open to others)");
    for (auto _ : state) {
    }
    return;
  }
  Served served;
  const std::string path = served.folder.path() + "/door";
  DoorListener listener(served.queue, served.service, {path, self, {}, {}});
  std::vector<pid_t> floods;
  if (state.range(0) == 1) {
    const std::string copy = served.folder.path() + "/flood";
    fs::copy_file(self, copy);
    const std::string variable = "KOVA_BENCH_FLOOD=" + path;
    for (int i = 0; i < 4; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        char* argv[] = {const_cast<char*>(copy.c_str()), nullptr};
        char* envp[] = {const_cast<char*>(variable.c_str()), nullptr};
        ::execve(copy.c_str(), argv, envp);
        ::_exit(127);
      }
      if (pid > 0) floods.push_back(pid);
    }
  }
  DoorClient door = DoorClient::connect(path);
  door.setTimeout(std::chrono::seconds(10));
  door.status();
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(door.status());
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  std::ofstream(path + ".stop") << "";
  for (pid_t pid : floods) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}
BENCHMARK(BM_DoorStatusLatency)->Arg(0)->Arg(1)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// The same status frames as BM_DoorStatusLatency over a bare Unix socket pair, through the same
// client: a thread reads each request and sends back the reply the door gave to it, nothing
// more. What the door adds to a round trip is the difference.
void BM_UnixSocketEcho(benchmark::State& state) {
  std::string reply;
  {
    Served served;
    DoorClient door = DoorClient::inProcess(served.queue, served.service);
    door.apply(typicalInput());
    reply = DoorWire::frame(DoorWire::Kind::data, door.status().value_or(""));
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    state.SkipWithError("no socket pair");
    return;
  }
  std::thread echo([fd = ends[0], &reply] {
    char request[DoorWire::headerSize];
    while (::recv(fd, request, sizeof request, MSG_WAITALL) == static_cast<ssize_t>(sizeof request)) {
      if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size())) break;
    }
    ::close(fd);
  });
  std::vector<double> micros;
  {
    DoorClient door(ends[1]);
    door.setTimeout(std::chrono::seconds(10));
    door.status();
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(door.status());
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
  }
  echo.join();
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}
BENCHMARK(BM_UnixSocketEcho)->Iterations(5000)->Unit(benchmark::kMicrosecond);

// Reads the child's output until `line` comes; false when it ends first or ten seconds pass.
bool awaitLine(int fd, const std::string& line) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (got.find(line + "\n") == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[1024];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// Connects to the door and reads until the daemon closes the connection. The daemon admits no
// one here, so the close tells that it took the connection off its queue, after its first pass.
bool refusedAt(const std::string& path) {
  try {
    DoorClient door = DoorClient::connect(path);
    const std::string frame = DoorWire::frame(DoorWire::Kind::status);
    ::send(door.fd(), frame.data(), frame.size(), MSG_NOSIGNAL);
    char buffer[64];
    pollfd ready{door.fd(), POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0) return false;
    return ::recv(door.fd(), buffer, sizeof buffer, 0) == 0;
  } catch (const DoorClient::Failure&) {
    return false;
  }
}

void BM_DaemonIdleMemory(benchmark::State& state) {
  TempFolder folder;
  const std::string root = folder.path() + "/dry";
  const std::string path = folder.path() + "/door";
  fs::create_directories(folder.path() + "/zones");
  // Where this program can be admitted, it speaks to the daemon as the app; elsewhere the
  // daemon admits no one, and the close of a refused connection tells where it stands.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const bool admitted = PeerCheck(VariroHelper::appRequirement(), self).admitsProcess(::getpid());
  long idle = 0;
  long holding = 0;
  for (auto _ : state) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    // The daemon in a process of its own, forked before it has made anything.
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      Launch::ServeOptions options;
      auto machine = dryMachine(root);
      machine->quiet = false;  // its start line tells the benchmark it is listening
      options.machine = machine;
      options.door = {path, admitted ? self : folder.path() + "/no-app", {}, {}};
      options.zoneFolder = folder.path() + "/zones";
      Launch::serve(std::move(options));
    }
    ::close(out[1]);
    bool started = pid > 0 && awaitLine(out[0], Launch::startedLine());
    if (started && admitted) {
      try {
        DoorClient door = DoorClient::connect(path);
        door.setTimeout(std::chrono::seconds(10));
        started = door.status().has_value();
        idle = testing::residentKilobytes(pid).value_or(0);
        started = started && door.apply(typicalInput()).has_value();
        holding = testing::residentKilobytes(pid).value_or(0);
      } catch (const DoorClient::Failure&) {
        started = false;
      }
    } else if (started) {
      started = refusedAt(path);
      idle = testing::residentKilobytes(pid).value_or(0);
    }
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    ::close(out[0]);
    if (!started) {
      state.SkipWithError("the daemon did not start");
      break;
    }
  }
  state.counters["idle_kB"] = static_cast<double>(idle);
  if (admitted) state.counters["holding_kB"] = static_cast<double>(holding);
}
BENCHMARK(BM_DaemonIdleMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
