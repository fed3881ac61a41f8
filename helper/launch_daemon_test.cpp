// The launch daemon, set up in this process with the test's own paths, event sources and timers,
// and started as a process of its own (this test program, which serves when the test tells it to
// through its environment) to be driven from outside through its door and by signals.
#include "helper/launch_daemon.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <asio/post.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/json.h"
#include "core/variro/input.h"
#include "core/variro/schedule.h"
#include "core/shieldhelper/helper_install.h"
#include "core/shieldhelper/helper_status.h"
#include "helper/dry_machine.h"
#include "helper/peer_check.h"
#include "helper/process_test_support.h"
#include "helper/test_support.h"
#include "helper/timer_test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TestFolder;
using testing::TimerLog;
using testing::fakeTimer;

constexpr const char* kStartHosts = "127.0.0.1\tlocalhost\n::1\tlocalhost\n";

// Runs what is ready on the queue, including what the descriptors have to say by now.
void settle(asio::io_context& queue) {
  for (int rounds = 0; rounds < 3; ++rounds) {
    queue.restart();
    queue.poll();
  }
}

// A dry folder for the daemon's machine, with the door's socket and the zone files beside it.
struct DaemonFolder {
  TestFolder folder;
  std::string root = folder / "dry";
  std::string door = folder / "door";
  std::string zones = folder / "zones";

  DaemonFolder() {
    fs::create_directories(root + "/etc");
    fs::create_directories(zones);
    folder.write("dry/etc/hosts", kStartHosts);
  }

  std::shared_ptr<DryMachine> machine(bool quiet) const {
    auto dry = std::make_shared<DryMachine>(root);
    dry->now = *parseISO8601("2026-12-17T09:00:00Z");
    dry->uptime = 100;
    dry->boot = "b1";
    dry->zone = *Calendar::named("Europe/Berlin");
    dry->quiet = quiet;
    return dry;
  }
  std::string log() const { return folder.read("dry/commands.log"); }
};

// The clock-set notification, driven by the test through an eventfd.
struct ClockSetDriver {
  int fd = -1;
  NotificationMaker maker() {
    return [this](asio::io_context& queue, std::function<void()> handler) {
      fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      return Notifications::watch(queue,
                                  {fd,
                                   [](int descriptor) {
                                     uint64_t count = 0;
                                     return ::read(descriptor, &count, sizeof count) > 0
                                                ? Notifications::Reading::change
                                                : Notifications::Reading::nothing;
                                   }},
                                  std::move(handler));
    };
  }
  void setClock() const {
    const uint64_t one = 1;
    ASSERT_EQ(::write(fd, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  }
};

TEST(Daemon, PassesFirstThenOnEitherTimerAndOnEveryClockOrZoneChange) {
  DaemonFolder place;
  auto timers = std::make_shared<TimerLog>();
  ClockSetDriver clock;
  Launch::ServeOptions options;
  options.machine = place.machine(true);
  options.door = {place.door, std::string(defaultAppExecutable), {}, {}};
  options.zoneFolder = place.zones;
  options.wallTimer = fakeTimer(timers, "wall");
  options.steadyTimer = fakeTimer(timers, "steady");
  options.clockSet = clock.maker();
  Launch::Daemon daemon(std::move(options));

  // Set up, nothing run yet: the start line is logged and the door is open.
  EXPECT_EQ(place.log(), "# " + Launch::startedLine() + "\n");
  EXPECT_TRUE(timers->events.empty());
  struct stat status {};
  ASSERT_EQ(::lstat(place.door.c_str(), &status), 0);
  EXPECT_TRUE(S_ISSOCK(status.st_mode));

  // Each of these runs one pass, which arms both timers again.
  const std::vector<std::string> armed = {"wall 60", "steady 60"};
  const struct Step {
    const char* what;
    std::function<void()> act;
    bool passes;
  } steps[] = {
      {"the start", [] {}, true},
      {"the wall-clock timer", [&] { timers->wall(); }, true},
      {"the monotonic timer", [&] { timers->steady(); }, true},
      {"the clock set", [&] { clock.setClock(); }, true},
      {"the zone file made", [&] { place.folder.write("zones/localtime", "TZif"); }, true},
      {"the zone file replaced", [&] {
         place.folder.write("zones/.timezone.new", "Europe/Paris\n");
         fs::rename(place.zones + "/.timezone.new", place.zones + "/timezone");
       }, true},
      {"another file in the zone folder", [&] { place.folder.write("zones/adjtime", "0.0 0 0.0\n"); }, false},
  };
  for (const Step& step : steps) {
    timers->events.clear();
    asio::post(daemon.queue(), step.act);
    settle(daemon.queue());
    EXPECT_EQ(timers->events, step.passes ? armed : std::vector<std::string>{}) << step.what;
  }
}

TEST(Daemon, ADoorThatCannotBeOpenedIsLoggedAndTheBlockKeptAllTheSame) {
  DaemonFolder place;
  place.folder.write("door", "not a socket");
  auto timers = std::make_shared<TimerLog>();
  Launch::ServeOptions options;
  options.machine = place.machine(true);
  options.door = {place.door, std::string(defaultAppExecutable), {}, {}};
  options.zoneFolder = place.zones;
  options.wallTimer = fakeTimer(timers, "wall");
  options.steadyTimer = fakeTimer(timers, "steady");
  Launch::Daemon daemon(std::move(options));

  EXPECT_EQ(daemon.door(), nullptr);
  const std::string log = place.log();
  EXPECT_EQ(log.rfind("# " + std::string(Launch::doorProblem), 0), 0u) << log;
  EXPECT_NE(log.find("\n# " + Launch::startedLine() + "\n"), std::string::npos) << log;
  EXPECT_EQ(place.folder.read("door"), "not a socket");
  settle(daemon.queue());
  EXPECT_EQ(timers->events, (std::vector<std::string>{"wall 60", "steady 60"}));
}

TEST(Daemon, LeavingWaitsHalfASecondThenRunsLaunchctlAndEnds) {
  asio::io_context queue;
  bool ended = false;
  const auto asked = std::chrono::steady_clock::now();
  Launch::leave(queue, [&] { ended = true; });
  queue.run();
  EXPECT_TRUE(ended);
  EXPECT_GE(std::chrono::steady_clock::now() - asked, 500ms);
}

// The daemon as a process of its own. A test of this suite started with
// KOVA_TEST_DAEMON=<folder> in its environment serves instead of testing: it is the child the
// test started, and never returns.
constexpr const char* kChildFolder = "KOVA_TEST_DAEMON";
constexpr const char* kChildApp = "KOVA_TEST_DAEMON_APP";
// The daemon's descriptor limit, when given.
constexpr const char* kChildFiles = "KOVA_TEST_DAEMON_FILES";

void serveWhenChild() {
  const char* folder = std::getenv(kChildFolder);
  if (folder == nullptr) return;
  // As the entry point does for the whole process.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string base = folder;
  Launch::ServeOptions options;
  auto machine = std::make_shared<DryMachine>(base + "/dry");
  machine->now = *parseISO8601("2026-12-17T09:00:00Z");
  machine->uptime = 100;
  machine->boot = "b1";
  machine->zone = *Calendar::named("Europe/Berlin");
  options.machine = machine;
  options.door = {base + "/door", std::getenv(kChildApp), {}, {}};
  options.zoneFolder = base + "/zones";
  if (const char* files = std::getenv(kChildFiles)) {
    rlimit descriptors{};
    ::getrlimit(RLIMIT_NOFILE, &descriptors);
    descriptors.rlim_cur = std::stoul(files);
    ::setrlimit(RLIMIT_NOFILE, &descriptors);
  }
  Launch::serve(std::move(options));
}

class DaemonProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    serveWhenChild();
    place_ = std::make_unique<DaemonFolder>();
  }

  // Starts this very test again as the daemon, admitting the app at `app`, and waits for its
  // start line.
  void startDaemon(const std::string& app, std::vector<std::string> extra = {}) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    extra.push_back(std::string(kChildFolder) + "=" + place_->folder.path());
    extra.push_back(std::string(kChildApp) + "=" + app);
    child_ = std::make_unique<testing::Child>(
        std::vector<std::string>{self, "--gtest_filter=DaemonProcess." + test},
        testing::inheritedEnvironment(extra));
    ASSERT_GT(child_->pid(), 0);
    ASSERT_TRUE(child_->waitForLine(Launch::startedLine(), 30s)) << child_->output();
  }

  static std::string input(const std::string& name) {
    return testing::readWhole(testing::sourceFolder() + "/helper/testdata/" + name);
  }

  // Prints the resident memory of the daemon, the one figure this test gives besides its verdict.
  void reportMemory(const char* when) {
    std::optional<long> kilobytes = testing::residentKilobytes(child_->pid());
    ASSERT_TRUE(kilobytes);
    std::cout << "[ MEMORY   ] the daemon " << when << ": " << *kilobytes << " kB resident" << std::endl;
  }

  std::unique_ptr<DaemonFolder> place_;
  std::unique_ptr<testing::Child> child_;
};

TEST_F(DaemonProcess, AnAdmittedAppAppliesAsksAndRemovesAndTheDaemonLeaves) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  if (!PeerCheck(VariroHelper::appRequirement(), self).admitsProcess(::getpid())) {
    GTEST_SKIP() << "this test's executable " << self
                 << " or a folder above it is not root's and closed to others, so it cannot be admitted";
  }
  startDaemon(self);
  DoorClient door = DoorClient::connect(place_->door);
  door.setTimeout(30s);

  std::optional<std::string> status = door.status();
  ASSERT_TRUE(status);
  EXPECT_EQ(json::decode<VariroHelper::Status>(*status), (VariroHelper::Status{2, {}, 0, 0, std::nullopt}));
  reportMemory("idle after its first pass");

  std::optional<std::string> applied = door.apply(input("deep-work.json"));
  ASSERT_TRUE(applied);
  EXPECT_EQ(json::decode<VariroHelper::Status>(*applied), (VariroHelper::Status{2, {}, 22, 1, std::nullopt}));
  EXPECT_EQ(place_->folder.read("dry/etc/hosts"), input("deep-work.hosts"));
  EXPECT_EQ(door.status(), applied);

  // Too much is answered with nothing, and the connection goes on.
  EXPECT_EQ(door.apply(std::string(DoorWire::inputLimit + 1, ' ')), std::nullopt);
  EXPECT_EQ(door.apply("{ not json"), std::nullopt);
  EXPECT_EQ(door.status(), applied);
  reportMemory("after an apply");

  EXPECT_EQ(door.remove(), (DoorClient::Removal{true, std::nullopt}));
  const auto removed = std::chrono::steady_clock::now();
  // Half a second later it leaves launchd (here launchctl is missing: the run fails) and ends.
  EXPECT_EQ(child_->wait(30s), 0) << child_->output();
  EXPECT_GE(std::chrono::steady_clock::now() - removed, 450ms);
  EXPECT_EQ(place_->folder.read("dry/etc/hosts"), kStartHosts);
  EXPECT_FALSE(fs::exists(place_->root + "/state"));
  EXPECT_NE(child_->output().find("The shield's helper took itself off this Mac.\n"), std::string::npos);
}

TEST_F(DaemonProcess, ARefusedPeerIsClosedUnansweredAndSigtermEndsTheDaemonWithStatusZero) {
  // A copy of this program is another file: running the original does not make the app that
  // the copy's place admits.
  const std::string copy = place_->folder / "Kova";
  fs::copy_file("/proc/self/exe", copy);
  // What a helper killed while writing left beside the hosts file goes at the start.
  place_->folder.write("dry/etc/hosts.kova-shield-4242", "half written");
  startDaemon(copy);
  EXPECT_FALSE(fs::exists(place_->root + "/etc/hosts.kova-shield-4242"));
  // A hang-up does not end the daemon: it still takes connections (and refuses this one).
  child_->signal(SIGHUP);

  for (DoorWire::Kind kind : {DoorWire::Kind::status, DoorWire::Kind::remove}) {
    DoorClient door = DoorClient::connect(place_->door);
    const std::string frame = DoorWire::frame(kind);
    ::send(door.fd(), frame.data(), frame.size(), MSG_NOSIGNAL);
    std::string answer;
    pollfd ready{door.fd(), POLLIN, 0};
    ASSERT_GT(::poll(&ready, 1, 30000), 0) << "the connection stays open";
    char buffer[256];
    for (ssize_t n; (n = ::recv(door.fd(), buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    EXPECT_EQ(answer, "") << "a refused peer got an answer";
  }
  EXPECT_EQ(place_->folder.read("dry/etc/hosts"), kStartHosts);
  reportMemory("idle after its first pass, with nothing held");

  child_->signal(SIGTERM);
  EXPECT_EQ(child_->wait(30s), 0) << child_->output();
  EXPECT_FALSE(fs::exists(place_->door)) << "the socket file stays behind";
}

TEST_F(DaemonProcess, ADoorHeldFullByOnePeerStillAnswersTheApp) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  if (!PeerCheck(VariroHelper::appRequirement(), self).admitsProcess(::getpid())) {
    GTEST_SKIP() << "this test's executable " << self
                 << " or a folder above it is not root's and closed to others, so it cannot be admitted";
  }
  startDaemon(self, {std::string(kChildFiles) + "=1024"});
  // Another admitted process holds 2,000 connections open: forked, it runs the app too.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  const std::string door = place_->door;
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(release[1]);
    ::close(ready[0]);
    rlimit descriptors{4096, 4096};
    ::setrlimit(RLIMIT_NOFILE, &descriptors);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, door.c_str(), door.size());
    int held = 0;
    for (int i = 0; i < 2000; ++i) {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) ++held;
    }
    const char done = held == 2000 ? 'y' : 'n';
    (void)!::write(ready[1], &done, 1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  ASSERT_GT(holder, 0);
  ::close(ready[1]);
  ::close(release[0]);
  char done = 0;
  pollfd waiting{ready[0], POLLIN, 0};
  ASSERT_GT(::poll(&waiting, 1, 60000), 0);
  ASSERT_EQ(::read(ready[0], &done, 1), 1);
  EXPECT_EQ(done, 'y') << "the holder could not connect 2,000 times";

  int answered = 0;
  for (int i = 0; i < 70; ++i) {
    try {
      DoorClient app = DoorClient::connect(door);
      app.setTimeout(10s);
      if (app.status()) ++answered;
    } catch (const DoorClient::Failure& failure) {
      ADD_FAILURE() << "request " << i << ": " << failure.what();
    }
  }
  ::close(release[1]);
  ::close(ready[0]);
  int status = 0;
  ::waitpid(holder, &status, 0);
  child_->signal(SIGTERM);
  EXPECT_EQ(child_->wait(30s), 0) << child_->output();
  // The caps were logged, once.
  const std::string output = child_->output();
  EXPECT_EQ(answered, 70) << output;
  const std::string line = "The door closed a connection to stay within its limits.";
  EXPECT_NE(output.find(line), std::string::npos) << output;
  EXPECT_EQ(output.find(line), output.rfind(line)) << output;
}

// Processes of another user (65534) that run the app as well, so the door admits them, and hold
// the door at one of its caps: each keeps `connections` connections, every one sent `part`, and
// makes a new one for each the door closes, until this goes. Unless they `read`, they leave
// every reply where it is.
class OtherUsersApps {
 public:
  OtherUsersApps(const std::string& door, int processes, int connections, const std::string& part, bool read) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    int releases[2];
    if (::pipe2(releases, O_CLOEXEC) != 0) return;
    ready_ = ends[0];
    release_ = releases[1];
    for (int i = 0; i < processes; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        ::close(ends[0]);
        ::close(releases[1]);
        hold(door, connections, part, read, ends[1], releases[0]);
      }
      if (pid > 0) pids_.push_back(pid);
    }
    ::close(ends[1]);
    ::close(releases[0]);
  }
  ~OtherUsersApps() {
    if (release_ >= 0) ::close(release_);
    for (pid_t pid : pids_) {
      int status = 0;
      ::waitpid(pid, &status, 0);
    }
    if (ready_ >= 0) ::close(ready_);
  }
  OtherUsersApps(const OtherUsersApps&) = delete;
  OtherUsersApps& operator=(const OtherUsersApps&) = delete;

  // Waits until every process holds its connections (as many as the door took); false when one
  // holds none.
  bool holding() {
    for (std::size_t i = 0; i < pids_.size(); ++i) {
      char done = 0;
      pollfd waiting{ready_, POLLIN, 0};
      if (::poll(&waiting, 1, 60000) <= 0 || ::read(ready_, &done, 1) != 1 || done != 'y') return false;
    }
    return !pids_.empty();
  }

 private:
  [[noreturn]] static void hold(const std::string& door, int connections, const std::string& part, bool read,
                                int ready, int release) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(testing::unprivilegedUser, testing::unprivilegedUser,
                                                    testing::unprivilegedUser) != 0 ||
        ::setresuid(testing::unprivilegedUser, testing::unprivilegedUser, testing::unprivilegedUser) != 0) {
      ::_exit(1);
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, door.c_str(), door.size());
    const std::string readyFrame = DoorWire::frame(DoorWire::Kind::ready);
    // A connection, admitted and sent the part; -1 when the door closed it first.
    auto open = [&] {
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (fd < 0) return -1;
      char got[5];
      pollfd entry{fd, POLLIN, 0};
      bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                ::poll(&entry, 1, 10000) > 0 && ::recv(fd, got, sizeof got, MSG_WAITALL) == 5 &&
                std::string(got, 5) == readyFrame;
      for (std::size_t sent = 0; ok && sent < part.size();) {
        const ssize_t n = ::send(fd, part.data() + sent, part.size() - sent, MSG_NOSIGNAL);
        ok = n > 0;
        if (ok) sent += static_cast<std::size_t>(n);
      }
      if (!ok) ::close(fd);
      return ok ? fd : -1;
    };
    std::vector<pollfd> held;
    for (int i = 0; i < connections; ++i) {
      for (int tries = 0; tries < 100; ++tries) {
        const int fd = open();
        if (fd >= 0) {
          held.push_back({fd, static_cast<short>(read ? POLLIN : 0), 0});
          break;
        }
      }
    }
    // Where the door is full, not every connection is taken; those taken hold it at its cap.
    const char done = held.empty() ? 'n' : 'y';
    (void)!::write(ready, &done, 1);
    held.push_back({release, POLLIN, 0});
    while (::poll(held.data(), held.size(), -1) >= 0 && held.back().revents == 0) {
      for (std::size_t i = 0; i + 1 < held.size(); ++i) {
        if (held[i].revents == 0) continue;
        char buffer[4096];
        if ((held[i].revents & POLLIN) != 0 && ::recv(held[i].fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;
        // Closed by the door: another in its place.
        ::close(held[i].fd);
        held[i].fd = open();
        if (held[i].fd < 0) held[i].fd = -1;
      }
    }
    ::_exit(0);
  }

  std::vector<pid_t> pids_;
  int ready_ = -1;
  int release_ = -1;
};

// Whether this program runs under AddressSanitizer, whose own bookkeeping makes resident memory
// no measure of what the daemon holds.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// An input of about 217 kB: one list of 8,000 names blocked by a running deep work.
std::string largeInput() {
  BlockList list;
  list.id = "many";
  list.name = "Many sites";
  for (int i = 0; i < 8000; ++i) list.domains.push_back("site-" + std::to_string(100000 + i) + ".example.com");
  VariroInput input;
  input.variro = Variro::empty();
  input.variro.lists = {list};
  input.deepWork = DeepWork{"Holding the door", *parseISO8601("2026-12-17T10:00:00Z")};
  return json::encode(input);
}

// An input whose status is over 0.7 MB: 19 lists of 200 long names, each under a hard schedule
// in force at the daemon's clock (Thursday 10:00 in Berlin), so that each is held with its list.
std::string holdingInput() {
  VariroInput input;
  input.variro = Variro::empty();
  for (int l = 0; l < 19; ++l) {
    BlockList list;
    list.id = "list-" + std::to_string(l);
    list.name = "List " + std::to_string(l);
    for (int d = 0; d < 200; ++d) {
      list.domains.push_back(std::string(50, static_cast<char>('a' + l)) + std::to_string(1000 + d) + "." +
                             std::string(60, 'b') + "." + std::string(60, 'c') + ".example.com");
    }
    input.variro.lists.push_back(list);
    input.variro.schedules.emplace_back("hard-" + std::to_string(l), "Hard " + std::to_string(l), VariroMode::hard,
                                        list.id, 600, 660, std::vector<int>{5}, Date{0});
  }
  return json::encode(input);
}

TEST_F(DaemonProcess, AnotherUsersAppsAtTheDoorsCapsNeverLockTheOwnersAppOut) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  if (!PeerCheck(VariroHelper::appRequirement(), self).admitsProcess(::getpid())) {
    GTEST_SKIP() << "this test's executable " << self
                 << " or a folder above it is not root's and closed to others, so it cannot be admitted";
  }
  if (::geteuid() != 0) GTEST_SKIP() << "only root can start processes of another user";
  // The other user reaches the door's socket through the test folder.
  fs::permissions(place_->folder.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  startDaemon(self);
  const std::string input = largeInput();
  ASSERT_GT(input.size(), 200000u);
  const std::string apply = DoorWire::frame(DoorWire::Kind::apply, std::string(DoorWire::inputLimit, ' '));
  const struct {
    const char* what;
    int processes;
    int connections;
    std::string part;
    bool read;
    int requests;  // of each kind, by the owner's app
  } cases[] = {
      // 160 connections of ten processes, each with half a header: the door's connections.
      {"the connections, held with half-sent frames", 10, 16, apply.substr(0, 3), true, 24},
      // 32 requests of 1 MiB but for the last byte: the door's unfinished input.
      {"the unfinished input, held by 1 MiB requests", 8, 4, apply.substr(0, apply.size() - 1), true, 24},
      // 128 status requests whose replies of over 0.7 MB (after the holding input below) are
      // never taken: the door's unsent replies.
      {"the unsent replies, held by peers that never read", 8, 16, DoorWire::frame(DoorWire::Kind::status), false, 8},
  };
  for (const auto& c : cases) {
    if (!c.read) {
      DoorClient app = DoorClient::connect(place_->door);
      app.setTimeout(30s);
      ASSERT_TRUE(app.apply(holdingInput()));
      std::optional<std::string> status = app.status();
      ASSERT_TRUE(status);
      ASSERT_GT(status->size(), 700000u) << "the holds make the status large";
    }
    const long startKB = testing::residentKilobytes(child_->pid()).value_or(0);
    OtherUsersApps others(place_->door, c.processes, c.connections, c.part, c.read);
    ASSERT_TRUE(others.holding()) << c.what;
    int applied = 0;
    int asked = 0;
    for (int i = 0; i < c.requests; ++i) {
      try {
        DoorClient app = DoorClient::connect(place_->door);
        app.setTimeout(10s);
        if (app.apply(input)) ++applied;
        DoorClient again = DoorClient::connect(place_->door);
        again.setTimeout(10s);
        if (again.status()) ++asked;
      } catch (const DoorClient::Failure& failure) {
        ADD_FAILURE() << c.what << ", request " << i << ": " << failure.what();
      }
    }
    EXPECT_EQ(applied, c.requests) << c.what;
    EXPECT_EQ(asked, c.requests) << c.what;
    const long grownKB = testing::residentKilobytes(child_->pid()).value_or(0) - startKB;
    std::cout << "[ MEMORY   ] the daemon grew by " << grownKB << " kB with " << c.what << std::endl;
    // Replies nobody takes stay within their share (32 MiB), not 128 of them (over 90 MB).
    if (!c.read && !underAddressSanitizer) {
      EXPECT_LT(grownKB, 64 * 1024) << c.what;
    }
  }
  reportMemory("after its unsent replies were bounded");
  child_->signal(SIGTERM);
  EXPECT_EQ(child_->wait(30s), 0) << child_->output();
}

}  // namespace
}  // namespace kova
