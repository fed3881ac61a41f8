#include "helper/door.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <spawn.h>
#include <unistd.h>

#include <asio/executor_work_guard.hpp>

#include <algorithm>
#include <string_view>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/base/json.h"
#include "core/shieldhelper/helper_install.h"
#include "helper/input_test_support.h"
#include "helper/keeper_test_support.h"
#include "helper/memory_test_support.h"
#include "helper/process_test_support.h"
#include "helper/test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using DoorWire::Kind;

const Date kNow = *parseISO8601("2026-12-17T10:00:00Z");

std::string sampleInput() { return testing::sampleInput(kNow); }

VariroHelper::Status statusOf(const std::optional<std::string>& answer) {
  EXPECT_TRUE(answer);
  return answer ? json::decode<VariroHelper::Status>(*answer) : VariroHelper::Status{};
}

// Writes all of `bytes` to the socket; false when the other end is gone.
bool sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Everything the other end sends until it closes the connection; none when it is still open
// after `limit`.
std::optional<std::string> readUntilClosed(int fd, std::chrono::milliseconds limit = 10s) {
  std::string got;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) return std::nullopt;
    pollfd entry{fd, POLLIN, 0};
    if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return got;
    if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
  }
}

// The sockets of this process that a program it starts would inherit.
std::vector<int> inheritedSockets() {
  std::vector<int> found;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = fs::read_symlink(entry.path(), error).string();
    if (error || target.rfind("socket:", 0) != 0) continue;
    const int fd = std::stoi(entry.path().filename().string());
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC) == 0) found.push_back(fd);
  }
  return found;
}

// Whether the file and every folder above it belong to root, closed to others (or sticky).
bool rootsAllTheWay(const fs::path& file) {
  struct stat status {};
  if (::stat(file.c_str(), &status) != 0 || status.st_uid != 0 || (status.st_mode & (S_IWGRP | S_IWOTH))) return false;
  for (fs::path folder = file.parent_path();; folder = folder.parent_path()) {
    if (::stat(folder.c_str(), &status) != 0 || status.st_uid != 0) return false;
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) && !(status.st_mode & S_ISVTX)) return false;
    if (folder == folder.root_path()) return true;
  }
}

// The door's log lines, taken on the queue's thread and read on the test's.
struct LogLines {
  std::mutex lock;
  std::condition_variable added;
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) {
      std::lock_guard<std::mutex> hold(lock);
      lines.push_back(line);
      added.notify_all();
    };
  }
  // Waits up to `limit` for the line; false when it did not come.
  bool waitFor(const std::string& line, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> hold(lock);
    return added.wait_for(hold, limit, [&] { return std::find(lines.begin(), lines.end(), line) != lines.end(); });
  }
  std::vector<std::string> all() {
    std::lock_guard<std::mutex> hold(lock);
    return lines;
  }
};

// A keeper over a scripted machine, the service over it, and the keeper's queue running on a
// thread of its own, as in the daemon; the test's thread is the app.
struct DoorTest : ::testing::Test {
  testing::TestFolder folder;
  std::shared_ptr<testing::FakeMachine> machine = std::make_shared<testing::FakeMachine>();
  asio::io_context queue;
  std::shared_ptr<Keeper> keeper;
  std::shared_ptr<const Service> service;
  std::atomic<int> left{0};
  std::thread runner;
  std::optional<DoorListener> listener;

  DoorTest() {
    machine->folder = folder.path();
    machine->now = {kNow, 1000, "boot-1"};
    keeper = std::make_shared<Keeper>(machine, queue, LookUps::inPass);
    service = std::make_shared<Service>(keeper, [this] { ++left; });
    machine->take();
  }

  ~DoorTest() override { stop(); }

  void start() {
    runner = std::thread([this] {
      auto busy = asio::make_work_guard(queue);
      queue.run();
    });
  }

  void stop() {
    queue.stop();
    if (runner.joinable()) runner.join();
  }

  // Runs `work` on the queue and waits for its result.
  template <class F>
  auto onQueue(F work) {
    std::promise<decltype(work())> result;
    asio::post(queue, [&] { result.set_value(work()); });
    return result.get_future().get();
  }

  std::vector<std::string> events() {
    return onQueue([this] { return machine->events; });
  }

  // Listens at the test folder's "door", admitting `app` and logging into `log`, and starts the
  // queue; returns the door's path.
  std::string listenAdmitting(const fs::path& app, LogLines& log) {
    const std::string path = folder / "door";
    listener.emplace(queue, service, DoorListener::Options{path, app.string(), {}, log.sink()});
    start();
    return path;
  }

  DoorClient client(DoorLimits limits = {}) {
    DoorClient c = DoorClient::inProcess(queue, service, limits);
    c.setTimeout(10s);
    return c;
  }
};

TEST_F(DoorTest, InProcessDoorAnswersTheRequestsOfTheCheck) {
  start();
  DoorClient door = client();
  EXPECT_EQ(door.apply("{ not json"), std::nullopt);
  EXPECT_EQ(door.apply(std::string(DoorWire::inputLimit + 1, '\0')), std::nullopt);
  const VariroHelper::Status applied = statusOf(door.apply(sampleInput()));
  EXPECT_EQ(inheritedSockets(), std::vector<int>{}) << "both ends of the pair are close-on-exec";
  EXPECT_EQ(applied.version, 2);
  EXPECT_GT(applied.hosts, 0);
  EXPECT_NE(folder.read("hosts").find("example.com"), std::string::npos);
  EXPECT_EQ(statusOf(door.status()).hosts, applied.hosts);
  EXPECT_EQ(door.remove(), (DoorClient::Removal{true, std::nullopt}));
  // The next answer comes from the queue after the leaving step has run.
  EXPECT_EQ(statusOf(door.status()).hosts, 0);
  EXPECT_EQ(left.load(), 1);
  EXPECT_FALSE(fs::exists(folder / "state/state.json"));
}

TEST_F(DoorTest, InputIsDecodedUpToTheLimitAndNotBeyond) {
  start();
  DoorClient door = client();
  std::string input = sampleInput();
  input.resize(DoorWire::inputLimit, ' ');
  EXPECT_EQ(door.apply(""), std::nullopt) << "no input at all";
  EXPECT_GT(statusOf(door.apply(input)).hosts, 0) << "exactly the limit";
  input += ' ';
  EXPECT_EQ(door.apply(input), std::nullopt) << "one byte more";
  EXPECT_GT(statusOf(door.status()).hosts, 0) << "the connection goes on";
}

TEST_F(DoorTest, RemovalRefusedWhileHeldCarriesTheSentence) {
  StateFile file;
  file.kept.input.holds = {VariroHold{"s1", "Evenings", {}, kNow - 600, kNow + 3600}};
  folder.write("state/state.json", file.encoded());
  keeper = std::make_shared<Keeper>(machine, queue, LookUps::inPass);
  service = std::make_shared<Service>(keeper, [this] { ++left; });
  start();
  DoorClient door = client();
  const DoorClient::Removal removal = door.remove();
  EXPECT_FALSE(removal.removed);
  EXPECT_EQ(removal.reason, onQueue([this] { return keeper->removalRefusal(); }));
  EXPECT_TRUE(removal.reason && !removal.reason->empty());
  EXPECT_EQ(statusOf(door.status()).holds.size(), 1u);
  EXPECT_EQ(left.load(), 0);
}

TEST_F(DoorTest, MalformedFramesCloseTheConnectionWithoutAnAnswer) {
  start();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a length of 0", std::string("\0\0\0\0\x02", 5)},
      {"an unknown kind", DoorWire::frame(static_cast<Kind>(0x07))},
      {"a reply sent as a request", DoorWire::frame(Kind::data, "{}")},
      {"a status request with a payload", DoorWire::frame(Kind::status, "x")},
      {"a removal request with a payload", DoorWire::frame(Kind::remove, "now")},
      {"a well-formed request, then a length of 0", DoorWire::frame(Kind::status) + std::string("\0\0\0\0\x03", 5)},
  };
  for (const auto& c : cases) {
    DoorClient door = client();
    ASSERT_TRUE(sendAll(door.fd(), c.bytes)) << c.what;
    std::optional<std::string> got = readUntilClosed(door.fd());
    ASSERT_TRUE(got) << c.what << ": still open";
    // Only a well-formed request before the garbage is answered.
    const std::string answered = c.bytes.rfind(DoorWire::frame(Kind::status), 0) == 0 ? "answered" : "";
    EXPECT_EQ(got->empty() ? "" : "answered", answered) << c.what;
  }
  EXPECT_TRUE(events().empty()) << "the keeper did nothing";
  EXPECT_FALSE(fs::exists(folder / "hosts"));
  EXPECT_EQ(client().status().has_value(), true) << "the door still serves";
}

TEST_F(DoorTest, APeerThatStopsHalfWayIsDroppedWithoutEffect) {
  start();
  DoorClient door = client();
  const std::string frame = DoorWire::frame(Kind::apply, sampleInput());
  ASSERT_TRUE(sendAll(door.fd(), frame.substr(0, frame.size() / 2)));
  ::shutdown(door.fd(), SHUT_WR);
  EXPECT_EQ(readUntilClosed(door.fd()), "");
  EXPECT_FALSE(fs::exists(folder / "hosts")) << "half an input is not applied";
}

TEST_F(DoorTest, AnApplyTooLargeToSkipIsAnsweredWithNilAndClosed) {
  start();
  DoorClient door = client();
  ASSERT_TRUE(sendAll(door.fd(), std::string("\xFF\xFF\xFF\xFF\x01", 5)));
  EXPECT_EQ(readUntilClosed(door.fd()), DoorWire::frame(Kind::nothing));
}

TEST_F(DoorTest, IdleAndSlowPeersAreCutOff) {
  start();
  const DoorLimits quick{50ms, 50ms};
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"says nothing", ""},
      {"half a header", std::string("\0\0", 2)},
      {"a header and no input", DoorWire::frame(Kind::apply, sampleInput()).substr(0, 5)},
      {"part of an oversized input", DoorWire::frame(Kind::apply, std::string(DoorWire::inputLimit + 10, ' '))
                                          .substr(0, 70000)},
  };
  for (const auto& c : cases) {
    DoorClient door = client(quick);
    ASSERT_TRUE(sendAll(door.fd(), c.bytes)) << c.what;
    EXPECT_EQ(readUntilClosed(door.fd()), "") << c.what;
  }
}

TEST_F(DoorTest, AStalledPeerHoldsUpNoOne) {
  start();
  DoorClient stalled = client();
  const std::string frame = DoorWire::frame(Kind::apply, sampleInput());
  ASSERT_TRUE(sendAll(stalled.fd(), frame.substr(0, 20)));
  DoorClient other = client();
  EXPECT_GT(statusOf(other.apply(sampleInput())).hosts, 0);
  EXPECT_EQ(readUntilClosed(stalled.fd(), 0ms), std::nullopt) << "the stalled peer waits on";
}

TEST_F(DoorTest, ListenerAdmitsTheInstalledApp) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  if (!rootsAllTheWay(self)) {
    GTEST_SKIP() << "this test's executable " << self
                 << " or a folder above it is not root's and closed to others, so it cannot be admitted";
  }
  DoorListener listener(queue, service, {folder / "door", self.string(), {}, {}});
  start();
  DoorClient door = DoorClient::connect(folder / "door");
  door.setTimeout(10s);
  const VariroHelper::Status applied = statusOf(door.apply(sampleInput()));
  EXPECT_GT(applied.hosts, 0);
  EXPECT_EQ(inheritedSockets(), std::vector<int>{}) << "the listener and the connection are close-on-exec";
  EXPECT_EQ(statusOf(door.status()), applied);
  EXPECT_EQ(door.remove(), (DoorClient::Removal{true, std::nullopt}));
  EXPECT_EQ(statusOf(door.status()).hosts, 0);
  EXPECT_EQ(left.load(), 1);
  stop();
}

TEST_F(DoorTest, ListenerClosesARefusedPeerWithoutAnAnswer) {
  // A copy of this very program is another file: running the original does not make a peer
  // the app installed at the copy's place.
  const std::string copy = folder / "Kova";
  fs::copy_file("/proc/self/exe", copy);
  DoorListener listener(queue, service, {folder / "door", copy, {}, {}});
  start();
  for (const std::string& request :
       {DoorWire::frame(Kind::apply, sampleInput()), DoorWire::frame(Kind::status), DoorWire::frame(Kind::remove)}) {
    DoorClient door = DoorClient::connect(folder / "door");
    sendAll(door.fd(), request);
    EXPECT_EQ(readUntilClosed(door.fd()), "");
  }
  EXPECT_TRUE(events().empty());
  EXPECT_FALSE(fs::exists(folder / "hosts"));
  EXPECT_EQ(left.load(), 0);
  DoorClient door = DoorClient::connect(folder / "door");
  EXPECT_THROW(door.status(), DoorClient::Failure);
  stop();
}

TEST_F(DoorTest, ListenerSocketIsOpenToAllAndGoesWithIt) {
  const std::string path = folder / "door";
  {
    DoorListener listener(queue, service, {path, std::string(defaultAppExecutable), {}, {}});
    struct stat status {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0666u);
    EXPECT_EQ(inheritedSockets(), std::vector<int>{}) << "the listening socket is close-on-exec";
    // A second listener takes over the socket of the first, as after a restart.
    DoorListener next(queue, service, {path, std::string(defaultAppExecutable), {}, {}});
    listener.close();
    EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << "the first removes only its own socket";
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
}

TEST_F(DoorTest, ListenerLeavesWhatIsNotASocketAlone) {
  const std::string file = folder.write("door", "keep me");
  fs::create_symlink(file, folder / "link");
  for (const std::string& path : {file, folder / "link"}) {
    try {
      DoorListener listener(queue, service, {path, std::string(defaultAppExecutable), {}, {}});
      ADD_FAILURE() << path << ": listening";
    } catch (const std::system_error& error) {
      EXPECT_EQ(error.code(), std::errc::file_exists) << path;
    }
  }
  EXPECT_EQ(folder.read("door"), "keep me");
  EXPECT_TRUE(fs::is_symlink(folder / "link"));

  try {
    DoorListener listener(queue, service, {folder / std::string(200, 'd'), std::string(defaultAppExecutable), {}, {}});
    ADD_FAILURE() << "a path too long for a socket";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code(), std::errc::filename_too_long);
  }
  EXPECT_THROW(DoorClient::connect(folder / "nothing-here"), DoorClient::Failure);
}

// A program that is not the app writes `bytes` on the descriptor `fd` of this process (given to
// it as its descriptor 3), as the child of a process that connected and then ran the app would;
// returns its exit status.
int writeFromAnotherProgram(int fd, const std::string& octalBytes) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, fd, 3);
  const std::string script = "printf '" + octalBytes + "' >&3";
  std::vector<std::string> argv = {"/bin/sh", "-c", script};
  std::vector<char*> args = testing::pointers(argv);
  char* env[] = {nullptr};
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, args.data(), env);
  ::posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A copy of this program started with KOVA_TEST_FLOOD=<door> is the flood of
// DoorTest.EveryRequestIsJudgedByItsWriterNotByWhoConnected: it connects to the door and hangs up
// again and again (a program the door does not admit) until the file <door>.stop appears or
// 20,000 connections were made, before any test runs, and never returns.
[[maybe_unused]] const bool floodWhenAsked = [] {
  const char* door = std::getenv("KOVA_TEST_FLOOD");
  if (door == nullptr) return false;
  const std::string stop = std::string(door) + ".stop";
  for (int i = 0; i < 20000 && !fs::exists(stop); ++i) {
    try {
      DoorClient::connect(door);
    } catch (const DoorClient::Failure&) {
    }
  }
  std::fflush(nullptr);
  ::_exit(0);
}();

// Why this test's executable cannot be admitted as the app; empty when it can.
std::string whyNotAdmitted(const fs::path& self) {
  if (rootsAllTheWay(self)) return "";
  return "this test's executable " + self.string() +
         " or a folder above it is not root's and closed to others, so it cannot be admitted";
}

// Runs `race` with the door at `path` idle, then under a flood of connections from a program it
// does not admit (a copy of this one, begun once the door's `log` shows a refusal).
void idleAndUnderAFlood(const std::string& path, LogLines& log, const std::function<void(const char*)>& race) {
  race("idle");
  const std::string copy = path + ".flood";
  fs::copy_file("/proc/self/exe", copy);
  testing::Child flood({copy}, testing::inheritedEnvironment({"KOVA_TEST_FLOOD=" + path}));
  ASSERT_TRUE(log.waitFor("The door refused a connection of a program that is not the app.", 30s))
      << "the flood did not begin";
  race("under a flood");
  std::ofstream(path + ".stop") << "";
  EXPECT_EQ(flood.wait(60s), 0) << flood.output();
}

TEST_F(DoorTest, EveryRequestIsJudgedByItsWriterNotByWhoConnected) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  if (const std::string why = whyNotAdmitted(self); !why.empty()) GTEST_SKIP() << why;
  LogLines log;
  const std::string path = listenAdmitting(self, log);
  // A status request whose bytes another program writes on a connection the app made: the
  // connection is admitted, the request is not. Twenty times with the door idle, twenty under a
  // flood of connections it does not admit.
  auto race = [&](const char* when) {
    int answered = 0;
    for (int round = 0; round < 20; ++round) {
      DoorClient door = DoorClient::connect(path);
      door.setTimeout(10s);
      door.waitUntilAdmitted();
      ASSERT_EQ(writeFromAnotherProgram(door.fd(), "\\000\\000\\000\\001\\002"), 0);
      std::optional<std::string> got = readUntilClosed(door.fd());
      ASSERT_TRUE(got) << when << ": the connection stays open";
      if (!got->empty()) ++answered;
    }
    EXPECT_EQ(answered, 0) << when;
    // The app itself is answered.
    DoorClient app = DoorClient::connect(path);
    app.setTimeout(10s);
    EXPECT_TRUE(app.status()) << when;
  };
  idleAndUnderAFlood(path, log, race);
  stop();
  // Each cause is logged once, however often it happened.
  const std::vector<std::string> lines = log.all();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "The door refused a request written by a program that is not the app."), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "The door refused a connection of a program that is not the app."), 1);
}

// A copy of this program started with KOVA_TEST_WRITE_THEN_RUN=<door> is the program of
// DoorTest.ARequestWrittenBeforeTheAppRanIsNeverAnswered, one that the door does not admit: before
// any test runs it connects to the door KOVA_TEST_CONNECTIONS times, writes a status request on
// each connection and then runs the app (KOVA_TEST_APP, this test's own executable), leaving it
// the connections as its descriptors 3 on. The app, started with KOVA_TEST_READ_DOORS=<count>,
// reads each connection until the door closes it or answers something other than "ready", prints
// "answered <n> open <n>" (connections still open after ten seconds) and ends.
[[maybe_unused]] const bool writeThenRunWhenAsked = [] {
  const char* door = std::getenv("KOVA_TEST_WRITE_THEN_RUN");
  const char* app = std::getenv("KOVA_TEST_APP");
  const char* connections = std::getenv("KOVA_TEST_CONNECTIONS");
  if (door == nullptr || app == nullptr || connections == nullptr) return false;
  const int count = std::atoi(connections);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, door, std::min(std::strlen(door), sizeof address.sun_path - 1));
  const std::string request = DoorWire::frame(Kind::status);
  std::vector<int> made;
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    made.push_back(fd);
  }
  for (int fd : made) (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  // Out of the way first, then in place as 3, 4, ...; dup2 leaves them open across the exec.
  for (int i = 0; i < count; ++i) {
    ::dup2(made[i], 512 + i);
    ::close(made[i]);
  }
  for (int i = 0; i < count; ++i) {
    ::dup2(512 + i, 3 + i);
    ::close(512 + i);
  }
  std::vector<std::string> env = {"KOVA_TEST_READ_DOORS=" + std::to_string(count)};
  for (char** at = environ; *at != nullptr; ++at) {
    if (std::string_view(*at).rfind("KOVA_TEST_", 0) != 0) env.emplace_back(*at);
  }
  std::vector<std::string> argv = {app};
  std::vector<char*> args = testing::pointers(argv);
  std::vector<char*> envs = testing::pointers(env);
  ::execve(app, args.data(), envs.data());
  ::_exit(127);
}();

[[maybe_unused]] const bool readDoorsWhenAsked = [] {
  const char* count = std::getenv("KOVA_TEST_READ_DOORS");
  if (count == nullptr) return false;
  const std::string ready = DoorWire::frame(Kind::ready);
  int answered = 0;
  int open = 0;
  for (int fd = 3; fd < 3 + std::atoi(count); ++fd) {
    std::string got;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    bool closed = false;
    // Until the door closes the connection or has sent a frame that is not "ready".
    while (!closed && (got.size() < 5 || (got.rfind(ready, 0) == 0 && got.size() < 10))) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd entry{fd, POLLIN, 0};
      if (left <= 0ms || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[256];
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
      closed = n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR);
    }
    const std::string afterReady = got.rfind(ready, 0) == 0 ? got.substr(ready.size()) : got;
    if (!afterReady.empty()) {
      ++answered;
    } else if (!closed) {
      ++open;
    }
  }
  std::printf("answered %d open %d\n", answered, open);
  std::fflush(nullptr);
  ::_exit(0);
}();

TEST_F(DoorTest, ARequestWrittenBeforeTheAppRanIsNeverAnswered) {
  const fs::path self = fs::read_symlink("/proc/self/exe");
  if (const std::string why = whyNotAdmitted(self); !why.empty()) GTEST_SKIP() << why;
  LogLines log;
  const std::string path = listenAdmitting(self, log);
  const std::string writer = folder / "writer";
  fs::copy_file(self, writer);
  // 30 programs, each writing on 10 connections before it runs the app: 300 requests, none of
  // which the app wrote.
  auto race = [&](const char* when) {
    int answered = 0;
    int open = 0;
    for (int program = 0; program < 30; ++program) {
      testing::Child child({writer}, testing::inheritedEnvironment({"KOVA_TEST_WRITE_THEN_RUN=" + path,
                                                                    "KOVA_TEST_APP=" + self.string(),
                                                                    "KOVA_TEST_CONNECTIONS=10"}));
      ASSERT_EQ(child.wait(60s), 0) << when << ": " << child.output();
      int a = -1;
      int o = -1;
      ASSERT_EQ(std::sscanf(child.output().c_str(), "answered %d open %d", &a, &o), 2) << child.output();
      answered += a;
      open += o;
    }
    EXPECT_EQ(answered, 0) << when;
    EXPECT_EQ(open, 0) << when << ": every such connection is closed";
    // The app itself is answered.
    DoorClient app = DoorClient::connect(path);
    app.setTimeout(10s);
    EXPECT_TRUE(app.status()) << when;
  };
  idleAndUnderAFlood(path, log, race);
  stop();
  EXPECT_EQ(machine->events, std::vector<std::string>{}) << "the keeper did nothing for the writers";
}

TEST_F(DoorTest, BytesAreHeldAsTheyComeAndWithinWhatAllConnectionsMayHold) {
  rlimit descriptors{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &descriptors), 0);
  if (descriptors.rlim_max != RLIM_INFINITY && descriptors.rlim_max < 4500) {
    GTEST_SKIP() << "4,500 descriptors are needed; the hard limit is " << descriptors.rlim_max;
  }
  const rlimit before = descriptors;
  descriptors.rlim_cur = descriptors.rlim_max == RLIM_INFINITY ? 8192 : std::min<rlim_t>(descriptors.rlim_max, 8192);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &descriptors), 0);
  start();
  // 2,000 connections each announcing an input of 1 MiB and then silent.
  DoorLimits limits;
  limits.connections = 3000;
  limits.connectionsPerPeer = 3000;
  const long startKB = testing::residentKilobytes(::getpid()).value_or(0);
  std::vector<DoorClient> silent;
  const std::string header = DoorWire::frame(Kind::apply, std::string(DoorWire::inputLimit, ' ')).substr(0, 5);
  for (int i = 0; i < 2000; ++i) {
    silent.push_back(client(limits));
    ASSERT_TRUE(sendAll(silent.back().fd(), header + "{"));
  }
  // Each is answered in turn once the door has seen its bytes: a status after them on another
  // connection tells the door has read what came.
  DoorClient probe = client(limits);
  EXPECT_TRUE(probe.status());
  const long grownKB = testing::residentKilobytes(::getpid()).value_or(0) - startKB;
  EXPECT_LT(grownKB, 64 * 1024) << "the claims took memory that never came";
  silent.clear();

  // What the door's connections hold together is bounded: an input that would pass it is
  // dropped with its connection, unanswered.
  limits.heldBytes = 512 * 1024;
  DoorClient bounded = client(limits);
  std::string input = sampleInput();
  input.resize(DoorWire::inputLimit, ' ');
  sendAll(bounded.fd(), DoorWire::frame(Kind::apply, input).substr(0, 600 * 1024));
  EXPECT_EQ(readUntilClosed(bounded.fd()), "");
  ::setrlimit(RLIMIT_NOFILE, &before);
}

TEST(DoorWireTest, FramesCarryTheirLengthBigEndian) {
  EXPECT_EQ(DoorWire::frame(Kind::status), std::string("\0\0\0\x01\x02", 5));
  EXPECT_EQ(DoorWire::frame(Kind::refused, std::string(258, 'x')), std::string("\0\0\x01\x03\x83", 5) + std::string(258, 'x'));
  EXPECT_EQ(doorPath(), "/run/" + VariroHelper::label());
}

}  // namespace
}  // namespace kova
