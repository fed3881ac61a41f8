// How long the shield helper takes for the largest input it keeps.
//
// The input holds as much as cleaning lets through: 50 block lists, each with 200 domains and 100
// apps, and 100 schedules (a hard one in force and a soft one later for every list), with a deep
// work period that blocks every list. Every domain is blocked with its "www." and "m." names, and
// every hard schedule in force is held with full copies of its list, so the hosts section and the
// state file are as large as an input can make them.
//
//   BM_PassRules         the pure pass, the hosts text and the state file's JSON, no files
//   BM_KeeperFirstPass   one keeper pass in a dry folder with all its effects: the hosts file
//                        and the state file written, the command log, the anchor flushed
//   BM_KeeperSamePass    the same input again: everything is current, nothing is written
//   BM_ProcessApply      the whole process: kova-variro --root F apply input.json
//   BM_ProcessCopy       the reference for it: a process that copies the same input and hosts
//                        file (/bin/cp), started the same way
//   BM_ProcessApplyOverCopy  the two in turns, with the ratio of their medians
//
// When run as root, both processes are started as the unprivileged user 65534 through setpriv,
// since a dry run refuses root.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/json.h"
#include "core/shieldhelper/daemon_checks.h"
#include "core/shieldhelper/daemon_pass.h"
#include "core/shieldhelper/hosts_file.h"
#include "core/variro/input.h"
#include "helper/dry_machine.h"
#include "helper/keeper.h"
#include "helper/state_file.h"

extern char** environ;

namespace kova {
namespace {

namespace fs = std::filesystem;

constexpr const char* nowText = "2026-12-17T09:00:00Z";
constexpr const char* baseHosts = "127.0.0.1\tlocalhost\n::1\tlocalhost\n";

VariroInput largestInput(Date now) {
  VariroInput input;
  input.variro = Variro::empty();
  for (std::size_t l = 0; l < VariroDaemon::listsLookedAt; ++l) {
    BlockList list;
    list.id = "list-" + std::to_string(l);
    list.name = "Block list number " + std::to_string(l);
    for (std::size_t d = 0; d < VariroDaemon::domainsKept; ++d) {
      list.domains.push_back("site" + std::to_string(d) + "-list" + std::to_string(l) + ".example.com");
    }
    for (std::size_t a = 0; a < VariroDaemon::appsKept; ++a) {
      list.macApps.push_back(MacApp{"com.example.list" + std::to_string(l) + ".app" + std::to_string(a),
                                    "App " + std::to_string(a)});
    }
    list.modifiedAt = now - 86400;
    input.variro.lists.push_back(std::move(list));
  }
  // Two schedules per list: a hard one in force now (10:00 to 12:00 in Berlin) and a soft one in
  // the evening, every day.
  for (std::size_t s = 0; s < VariroDaemon::schedulesLookedAt; ++s) {
    const bool hard = s % 2 == 0;
    BlockSchedule schedule;
    schedule.id = "schedule-" + std::to_string(s);
    schedule.name = (hard ? "Morning focus " : "Evening rest ") + std::to_string(s / 2);
    schedule.mode = hard ? VariroMode::hard : VariroMode::soft;
    schedule.listID = "list-" + std::to_string(s / 2);
    schedule.start = hard ? 600 : 1200;
    schedule.end = hard ? 720 : 1320;
    schedule.weekdays = {1, 2, 3, 4, 5, 6, 7};
    schedule.modifiedAt = now - 86400;
    input.variro.schedules.push_back(std::move(schedule));
  }
  input.deepWork = DeepWork{"Write the chapter", now + 5400};
  return input;
}

// Runs the program with standard input, output and error on /dev/null; its exit status.
int runQuietly(const std::vector<std::string>& argv) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  int spawned = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A folder readable by everyone that holds the helper, the input and a dry folder.
struct Bench {
  fs::path folder;
  fs::path root;
  fs::path inputPath;
  fs::path helper;
  Date now = *parseISO8601(nowText);
  VariroInput input = largestInput(now);
  std::shared_ptr<DryMachine> machine;

  Bench() {
    std::string pattern = (fs::temp_directory_path() / "kova-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder = pattern;
    fs::permissions(folder, fs::perms(0755));
    root = folder / "dry";
    fs::create_directories(root / "etc");
    inputPath = folder / "input.json";
    std::ofstream(inputPath, std::ios::binary) << json::encode(input);
    if (fs::file_size(inputPath) > VariroDaemon::inputLimit) throw std::runtime_error("input too large");

    machine = std::make_shared<DryMachine>(root.string());
    machine->now = now;
    machine->uptime = 1000;
    machine->boot = "bench";
    machine->zone = Calendar::named("Europe/Berlin");
    machine->quiet = true;

    const char* built = std::getenv("KOVA_VARIRO");
    fs::path self = fs::read_symlink("/proc/self/exe");
    helper = built != nullptr ? fs::path(built) : self.parent_path().parent_path() / "helper" / "kova-variro";
    if (fs::exists(helper)) {
      fs::copy_file(helper, folder / "kova-variro");
      helper = folder / "kova-variro";
      fs::permissions(helper, fs::perms(0755));
    }
    reset();
  }
  ~Bench() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  // The dry folder as before the first apply.
  void reset() const {
    std::error_code ignored;
    fs::remove_all(root / "state", ignored);
    fs::remove(root / "commands.log", ignored);
    fs::remove_all(folder / "copy", ignored);
    fs::create_directories(folder / "copy");
    std::ofstream(root / "etc" / "hosts", std::ios::binary | std::ios::trunc) << baseHosts;
    if (::geteuid() == 0) {
      ::chown(folder.c_str(), 65534, 65534);
      for (const auto& entry : fs::recursive_directory_iterator(folder)) ::lchown(entry.path().c_str(), 65534, 65534);
    }
  }

  // How a process is started: as the unprivileged user when this runs as root.
  std::vector<std::string> launcher() const {
    if (::geteuid() != 0) return {};
    return {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
};

Bench& bench() {
  static Bench instance;
  return instance;
}

void BM_PassRules(benchmark::State& state) {
  Bench& b = bench();
  const VariroDaemon::Clock clock{b.now, 1000, "bench"};
  const Calendar calendar = *Calendar::named("Europe/Berlin");
  std::size_t hosts = 0;
  for (auto _ : state) {
    VariroDaemon::Pass pass = VariroDaemon::pass(VariroDaemon::Kept{}, b.input, clock, calendar);
    std::string hostsText = HostsFile::render(pass.hosts, baseHosts);
    StateFile file;
    file.kept = pass.kept;
    std::string stateText = file.encoded();
    benchmark::DoNotOptimize(hostsText.data());
    benchmark::DoNotOptimize(stateText.data());
    hosts = pass.hosts.size();
    state.counters["hostsBytes"] = static_cast<double>(hostsText.size());
    state.counters["stateBytes"] = static_cast<double>(stateText.size());
  }
  state.counters["hosts"] = static_cast<double>(hosts);
}
BENCHMARK(BM_PassRules)->Unit(benchmark::kMillisecond);

void BM_KeeperFirstPass(benchmark::State& state) {
  Bench& b = bench();
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    asio::io_context queue;
    auto keeper = std::make_shared<Keeper>(b.machine, queue, LookUps::inPass);
    state.ResumeTiming();
    runOnQueue(queue, [&] { keeper->pass(b.input); });
    state.PauseTiming();
    if (!keeper->file().kept.clock || keeper->problem()) state.SkipWithError("the pass did not take");
    keeper.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_KeeperFirstPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_KeeperSamePass(benchmark::State& state) {
  Bench& b = bench();
  b.reset();
  asio::io_context queue;
  auto keeper = std::make_shared<Keeper>(b.machine, queue, LookUps::inPass);
  runOnQueue(queue, [&] { keeper->pass(b.input); });
  for (auto _ : state) {
    runOnQueue(queue, [&] { keeper->pass(b.input); });
  }
}
BENCHMARK(BM_KeeperSamePass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The command line of the helper's apply, started as `launcher` says.
std::vector<std::string> applyCommand(const Bench& b) {
  std::vector<std::string> argv = b.launcher();
  for (std::string a : {b.helper.string(), std::string("--root"), b.root.string(), std::string("--now"),
                        std::string(nowText), std::string("--uptime"), std::string("1000"), std::string("--boot"),
                        std::string("bench"), std::string("--tz"), std::string("Europe/Berlin"),
                        std::string("apply"), b.inputPath.string()}) {
    argv.push_back(a);
  }
  return argv;
}

// The command line of the copy: the input and the hosts file as the apply leaves it, so that it
// moves the same bytes. Makes that hosts file once.
std::vector<std::string> copyCommand(Bench& b) {
  const fs::path hosts = b.folder / "hosts-after";
  if (!fs::exists(hosts)) {
    b.reset();
    asio::io_context queue;
    auto keeper = std::make_shared<Keeper>(b.machine, queue, LookUps::inPass);
    runOnQueue(queue, [&] { keeper->pass(b.input); });
    fs::copy_file(b.root / "etc" / "hosts", hosts, fs::copy_options::overwrite_existing);
  }
  std::vector<std::string> argv = b.launcher();
  for (std::string a : {std::string("/bin/cp"), b.inputPath.string(), hosts.string(), (b.folder / "copy").string()}) {
    argv.push_back(a);
  }
  return argv;
}

void BM_ProcessApply(benchmark::State& state) {
  Bench& b = bench();
  if (!fs::exists(b.helper)) {
    state.SkipWithError("kova-variro not found; set KOVA_VARIRO");
    return;
  }
  const std::vector<std::string> argv = applyCommand(b);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    if (runQuietly(argv) != 0) state.SkipWithError("kova-variro failed");
  }
}
BENCHMARK(BM_ProcessApply)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessCopy(benchmark::State& state) {
  Bench& b = bench();
  const std::vector<std::string> argv = copyCommand(b);
  for (auto _ : state) {
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
    if (runQuietly(argv) != 0) state.SkipWithError("cp failed");
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(b.inputPath) + fs::file_size(b.folder / "hosts-after"));
}
BENCHMARK(BM_ProcessCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// The apply and the copy in turns, so that both meet the machine as it is at the same moment:
// the time is the apply's; "copy" is the median copy and "ratio" the median apply over it.
void BM_ProcessApplyOverCopy(benchmark::State& state) {
  Bench& b = bench();
  if (!fs::exists(b.helper)) {
    state.SkipWithError("kova-variro not found; set KOVA_VARIRO");
    return;
  }
  const std::vector<std::string> apply = applyCommand(b);
  const std::vector<std::string> copy = copyCommand(b);
  auto timed = [&](const std::vector<std::string>& argv) {
    b.reset();
    const auto start = std::chrono::steady_clock::now();
    const int status = runQuietly(argv);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return status == 0 ? seconds : -1.0;
  };
  std::vector<double> applies, copies;
  for (auto _ : state) {
    const double c = timed(copy);
    const double a = timed(apply);
    if (a < 0 || c < 0) {
      state.SkipWithError("a process failed");
      break;
    }
    copies.push_back(c);
    applies.push_back(a);
    state.SetIterationTime(a);
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const double c = median(copies);
  state.counters["copy_ms"] = 1000 * c;
  state.counters["ratio"] = c > 0 ? median(applies) / c : 0;
}
BENCHMARK(BM_ProcessApplyOverCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

}  // namespace
}  // namespace kova
