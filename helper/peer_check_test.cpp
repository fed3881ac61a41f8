#include "helper/peer_check.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/shieldhelper/helper_install.h"
#include "helper/test_support.h"

extern char** environ;

namespace kova {
namespace {

namespace fs = std::filesystem;

// A program copied to `path` and started from there; it waits on its standard input until the
// test ends, so it stays running while it is checked.
class Running {
 public:
  explicit Running(const std::string& path) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    char name[] = "cat";
    char* arguments[] = {name, nullptr};
    // The spawn returns once the child runs the program, so its executable is in place.
    if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, arguments, environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    input_ = ends[1];
  }
  ~Running() {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

const char* catProgram() {
  for (const char* path : {"/bin/cat", "/usr/bin/cat"}) {
    if (::access(path, X_OK) == 0) return path;
  }
  return nullptr;
}

std::string install(const std::string& program, const std::string& at) {
  fs::create_directories(fs::path(at).parent_path());
  fs::copy_file(program, at, fs::copy_options::overwrite_existing);
  ::chmod(at.c_str(), 0755);
  return at;
}

// Gives the file to user 1. An ordinary user cannot, but then the file is not root's anyway.
void giveAway(const std::string& path) {
  if (::chown(path.c_str(), 1, 1) != 0 && ::geteuid() == 0) ADD_FAILURE() << "chown " << path;
}

TEST(PeerCheckTest, PeerOfASocketIsTheProcessThatMadeIt) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  EXPECT_EQ(PeerCheck::peerOf(ends[0]), (Peer{::getpid(), ::geteuid()}));
  ::close(ends[0]);
  ::close(ends[1]);

  testing::TestFolder folder;
  int file = ::open((folder / "plain").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  EXPECT_EQ(PeerCheck::peerOf(file), std::nullopt) << "a file has no peer";
  ::close(file);
}

TEST(PeerCheckTest, AdmitsOnlyTheInstalledAppAsRootInstalledIt) {
  const char* cat = catProgram();
  if (cat == nullptr) GTEST_SKIP() << "no cat program to run as the app";
  const bool root = ::geteuid() == 0;

  // Each case starts the app from folder/Apps/Kova and then changes the machine around it;
  // `admitted` gives the path the check is told the app is installed at.
  struct Case {
    const char* what;
    std::function<std::string(const testing::TestFolder&, const std::string& app)> admitted;
    bool admits;
  };
  const Case cases[] = {
      {"the installed app", [](auto&, auto& app) { return app; }, true},
      {"a link to the installed app", [](auto& f, auto& app) {
         fs::create_symlink(app, f / "link");
         return f / "link";
       }, true},
      {"the path with dots", [](auto& f, auto&) { return f / "Apps/../Apps/./Kova"; }, true},
      {"in a sticky folder open to all", [](auto& f, auto& app) {
         ::chmod((f / "Apps").c_str(), 01777);
         return app;
       }, true},
      {"writable by its group", [](auto&, auto& app) {
         ::chmod(app.c_str(), 0775);
         return app;
       }, false},
      {"writable by others", [](auto&, auto& app) {
         ::chmod(app.c_str(), 0757);
         return app;
       }, false},
      {"not root's", [](auto&, auto& app) {
         giveAway(app);
         return app;
       }, false},
      {"a folder above open to all", [](auto& f, auto& app) {
         ::chmod((f / "Apps").c_str(), 0777);
         return app;
       }, false},
      {"a folder above writable by its group", [](auto& f, auto& app) {
         ::chmod((f / "Apps").c_str(), 0775);
         return app;
       }, false},
      {"a folder above not root's", [](auto& f, auto& app) {
         giveAway(f / "Apps");
         return app;
       }, false},
      {"a link in a folder open to all", [](auto& f, auto& app) {
         fs::create_directory(f / "Open");
         ::chmod((f / "Open").c_str(), 0777);
         fs::create_symlink(app, f / "Open/link");
         return f / "Open/link";
       }, false},
      {"a link that is not root's", [](auto& f, auto& app) {
         fs::create_symlink(app, f / "link");
         if (::lchown((f / "link").c_str(), 1, 1) != 0 && ::geteuid() == 0) ADD_FAILURE() << "lchown";
         return f / "link";
       }, false},
      {"a link leading through a folder open to all", [](auto& f, auto&) {
         fs::create_directory(f / "Open");
         ::chmod((f / "Open").c_str(), 0777);
         fs::create_symlink("Open/../Apps/Kova", f / "link");
         return f / "link";
       }, false},
      {"dots through a folder open to all", [](auto& f, auto&) {
         fs::create_directory(f / "Open");
         ::chmod((f / "Open").c_str(), 0777);
         return f / "Open/../Apps/Kova";
       }, false},
      {"a link to a link in a root's folder", [](auto& f, auto& app) {
         fs::create_symlink(app, f / "first");
         fs::create_symlink("first", f / "second");
         return f / "second";
       }, true},
      {"links that lead in a circle", [](auto& f, auto&) {
         fs::create_symlink("second", f / "first");
         fs::create_symlink("first", f / "second");
         return f / "first";
       }, false},
      {"a path going on after the app", [](auto&, auto& app) { return app + "/more"; }, false},
      {"replaced since it started", [cat](auto& f, auto& app) {
         install(cat, f / "fresh");
         fs::rename(f / "fresh", app);
         return app;
       }, false},
      {"another program at the installed path", [cat](auto& f, auto&) { return install(cat, f / "Apps/Other"); },
       false},
      {"nothing at the installed path", [](auto& f, auto&) { return f / "Apps/Missing"; }, false},
      {"a folder at the installed path", [](auto& f, auto&) { return f / "Apps"; }, false},
      {"a relative path", [](auto&, auto&) { return std::string("Apps/Kova"); }, false},
      {"an empty path", [](auto&, auto&) { return std::string(); }, false},
  };
  for (const Case& c : cases) {
    testing::TestFolder folder;
    const std::string app = install(cat, folder / "Apps/Kova");
    Running running(app);
    ASSERT_GT(running.pid(), 0) << c.what;
    const std::string admitted = c.admitted(folder, app);
    PeerCheck check(VariroHelper::appRequirement(), admitted);
    EXPECT_EQ(check.admitsProcess(running.pid()), c.admits && root) << c.what;
    if (c.admits) {
      EXPECT_FALSE(PeerCheck("identifier", admitted).admitsProcess(running.pid()))
          << c.what << ": a requirement that does not read admits nobody";
    }
  }
  if (!root) GTEST_SKIP() << "not root: the app cannot be root's, so only refusals were checked";
}

TEST(PeerCheckTest, RefusesProcessesThatAreNotThere) {
  PeerCheck check(VariroHelper::appRequirement(), fs::read_symlink("/proc/self/exe").string());
  EXPECT_FALSE(check.admitsProcess(0));
  EXPECT_FALSE(check.admitsProcess(-1));
  pid_t gone = -1;
  {
    const char* cat = catProgram();
    if (cat == nullptr) GTEST_SKIP() << "no cat program to run";
    Running running(cat);
    gone = running.pid();
  }
  ASSERT_GT(gone, 0);
  EXPECT_FALSE(check.admitsProcess(gone)) << "an ended process";
}

TEST(PeerCheckTest, AnAdmissionTakesOnlyTheProcessThatConnectedWhileItRuns) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  PeerCheck check(VariroHelper::appRequirement(), self);
  if (!check.admitsProcess(::getpid())) {
    GTEST_SKIP() << "this test's executable " << self << " or a folder above it is not root's and closed to others";
  }
  testing::TestFolder folder;
  const std::string path = folder / "door";
  const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size());
  ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(listening, 4), 0);
  // A forked copy of this process (so it runs the app) connects and waits to be let go.
  int release[2];
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  const pid_t peer = ::fork();
  if (peer == 0) {
    ::close(release[1]);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) ::_exit(1);
    char ignored;
    (void)!::read(release[0], &ignored, 1);
    ::_exit(0);
  }
  ASSERT_GT(peer, 0);
  ::close(release[0]);
  const int accepted = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
  ASSERT_GE(accepted, 0);
  std::optional<Admission> admission = check.admit(accepted);
  ASSERT_TRUE(admission);
  EXPECT_EQ(admission->peer(), (Peer{peer, ::geteuid()}));
  EXPECT_TRUE(admission->wrote(peer));
  EXPECT_FALSE(admission->wrote(::getpid())) << "another process";
  EXPECT_FALSE(admission->wrote(0)) << "a writer the kernel could not name";
  ::close(release[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(peer, &status, 0), peer);
  EXPECT_FALSE(admission->wrote(peer)) << "its id may now be another's";
  EXPECT_FALSE(check.admit(accepted)) << "an ended process is not admitted";
  ::close(accepted);
  ::close(listening);
}

}  // namespace
}  // namespace kova
