#include "helper/real_machine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/shieldhelper/helper_install.h"
#include "helper/system_info.h"
#include "helper/test_support.h"

namespace kova {
namespace {

using testing::TestFolder;

std::string plistWithID(const std::string& id, bool binary) {
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "CFBundleIdentifier", plist_new_string(id.c_str()));
  char* bytes = nullptr;
  uint32_t length = 0;
  if (binary) {
    plist_to_bin(root, &bytes, &length);
  } else {
    plist_to_xml(root, &bytes, &length);
  }
  std::string result(bytes, length);
  std::free(bytes);
  plist_free(root);
  return result;
}

// Sets a file's modification time to `seconds` since 1970 plus `nanoseconds`.
void setModified(const std::string& path, time_t seconds, long nanoseconds) {
  timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A program the test starts and ends itself.
class Started {
 public:
  explicit Started(const std::string& executable) {
    char* argv[] = {const_cast<char*>(executable.c_str()), const_cast<char*>("30"), nullptr};
    if (posix_spawn(&pid_, executable.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
  }
  ~Started() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  pid_t pid() const { return pid_; }
  // Waits for the program to end and gives the signal that ended it (0 when none did).
  int endingSignal() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    reaped_ = true;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// The running program with this pid, if listed.
std::optional<RunningProgram> listed(const RealMachine& machine, pid_t pid) {
  for (const RunningProgram& p : machine.programs()) {
    if (p.pid == pid) return p;
  }
  return std::nullopt;
}

TEST(RealMachine, ListsIdentifiesAndEndsAnAppProcess) {
  TestFolder folder;
  std::string bundle = folder / "Game.app";
  std::string executable = bundle + "/Contents/MacOS/Game";
  std::filesystem::create_directories(bundle + "/Contents/MacOS");
  std::filesystem::copy_file("/bin/sleep", executable);
  ::chmod(executable.c_str(), 0755);
  std::string plist = folder.write("Game.app/Contents/Info.plist", plistWithID("com.example.game", false));
  setModified(plist, 1700000000, 0);

  RealMachine machine;
  Started soft(executable);
  Started hard(executable);
  ASSERT_GT(soft.pid(), 0);
  ASSERT_GT(hard.pid(), 0);
  // The plain sleep of the system lies in no bundle and is never listed.
  Started outside("/bin/sleep");

  std::vector<RunningProgram> programs = machine.programs();
  EXPECT_NE(std::find(programs.begin(), programs.end(), RunningProgram{soft.pid(), ::geteuid(), executable}),
            programs.end());
  EXPECT_NE(std::find(programs.begin(), programs.end(), RunningProgram{hard.pid(), ::geteuid(), executable}),
            programs.end());
  for (const RunningProgram& p : programs) {
    EXPECT_NE(p.path.find(".app/Contents/MacOS/"), std::string::npos) << p.path;
    EXPECT_NE(p.pid, outside.pid());
  }

  EXPECT_EQ(machine.identifier(bundle), "com.example.game");
  // A binary Info.plist with a new modification second is read again.
  folder.write("Game.app/Contents/Info.plist", plistWithID("com.example.game.binary", true));
  setModified(plist, 1700000001, 0);
  EXPECT_EQ(machine.identifier(bundle), "com.example.game.binary");

  machine.kill(*listed(machine, soft.pid()), false);
  EXPECT_EQ(soft.endingSignal(), SIGTERM);
  machine.kill(*listed(machine, hard.pid()), true);
  EXPECT_EQ(hard.endingSignal(), SIGKILL);
  EXPECT_EQ(listed(machine, soft.pid()), std::nullopt);
}

TEST(RealMachine, IdentifierCacheFollowsTheModificationSecond) {
  TestFolder folder;
  std::string bundle = folder / "Tool.app";
  std::string plist = folder.write("Tool.app/Contents/Info.plist", plistWithID("com.example.one", false));
  setModified(plist, 1700000000, 100);
  RealMachine machine;
  RealMachine copy = machine;  // copies share the cache

  EXPECT_EQ(copy.identifier(bundle), "com.example.one");
  // Rewritten within the same second: the cached reading stands.
  folder.write("Tool.app/Contents/Info.plist", plistWithID("com.example.two", false));
  setModified(plist, 1700000000, 900000000);
  EXPECT_EQ(machine.identifier(bundle), "com.example.one");
  // A new second: read again.
  setModified(plist, 1700000002, 0);
  EXPECT_EQ(machine.identifier(bundle), "com.example.two");

  // A reading that gave nothing is remembered too, until the second changes.
  folder.write("Tool.app/Contents/Info.plist", plistWithID("not an id", false));
  setModified(plist, 1700000003, 0);
  EXPECT_EQ(machine.identifier(bundle), std::nullopt);
  folder.write("Tool.app/Contents/Info.plist", plistWithID("com.example.three", false));
  setModified(plist, 1700000003, 500);
  EXPECT_EQ(machine.identifier(bundle), std::nullopt);
  setModified(plist, 1700000004, 0);
  EXPECT_EQ(machine.identifier(bundle), "com.example.three");

  // A missing or non-regular Info.plist gives nothing and leaves the cache as it was.
  RealMachine::IdentifierCache before = machine.cachedIdentifiers();
  EXPECT_EQ(before.at(bundle), (RealMachine::CachedIdentifier{1700000004, "com.example.three"}));
  std::filesystem::create_directories(folder / "Folder.app/Contents/Info.plist");
  EXPECT_EQ(machine.identifier(folder / "Missing.app"), std::nullopt);
  EXPECT_EQ(machine.identifier(folder / "Folder.app"), std::nullopt);
  EXPECT_EQ(machine.cachedIdentifiers(), before);
}

TEST(RealMachine, IdentifierCacheIsEmptiedRatherThanGrown) {
  TestFolder folder;
  RealMachine machine;
  std::string content = plistWithID("com.example.app", true);
  for (size_t i = 0; i <= RealMachine::identifierCacheLimit + 1; ++i) {
    folder.write("B" + std::to_string(i) + ".app/Contents/Info.plist", content);
  }
  for (size_t i = 0; i <= RealMachine::identifierCacheLimit; ++i) {
    ASSERT_EQ(machine.identifier(folder / ("B" + std::to_string(i) + ".app")), "com.example.app");
  }
  EXPECT_EQ(machine.cachedIdentifiers().size(), RealMachine::identifierCacheLimit + 1);
  std::string last = folder / ("B" + std::to_string(RealMachine::identifierCacheLimit + 1) + ".app");
  EXPECT_EQ(machine.identifier(last), "com.example.app");
  RealMachine::IdentifierCache cache = machine.cachedIdentifiers();
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(cache.count(last), 1u);
}

// A dig stand-in that records each run's arguments as one line and answers a mix of lines.
struct FakeDig {
  TestFolder folder;
  std::string path = folder.script(
      "dig", "echo \"$*\" >> '" + folder.path() + "/runs.log'\n"
             "echo alias.example.\necho 8.8.8.8\necho 10.0.0.1\nprintf ' 2606:4700::1111\\r\\n'");

  std::vector<std::string> runs() const {
    std::istringstream in(folder.read("runs.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  }
};

std::string digLine(const std::vector<std::string>& names) {
  std::string line = "+short +time=2 +tries=1";
  for (const std::string& n : names) line += " " + n + " A " + n + " AAAA";
  return line;
}

TEST(RealMachine, LooksUpInChunksOfEightNames) {
  FakeDig dig;
  RealMachine machine(dig.path);
  std::vector<std::string> names;
  for (int i = 1; i <= 9; ++i) names.push_back("n" + std::to_string(i) + ".example");
  EXPECT_EQ(machine.lookUp(names), (std::vector<std::string>{"2606:4700::1111", "8.8.8.8"}));
  EXPECT_EQ(dig.runs(), (std::vector<std::string>{
                            digLine({names.begin(), names.begin() + 8}),
                            digLine({names[8]}),
                        }));
}

TEST(RealMachine, LooksUpAtMost1200Names) {
  FakeDig dig;
  RealMachine machine(dig.path);
  std::vector<std::string> names;
  for (int i = 0; i < 1201; ++i) names.push_back("host" + std::to_string(i) + ".example");
  EXPECT_EQ(machine.lookUp(names).size(), 2u);

  std::vector<std::string> runs = dig.runs();
  EXPECT_EQ(runs.size(), 150u);
  std::vector<std::string> asked;
  for (const std::string& run : runs) {
    std::istringstream words(run);
    std::vector<std::string> w;
    for (std::string x; words >> x;) w.push_back(x);
    ASSERT_EQ((w.size() - 3) % 4, 0u) << run;
    for (size_t i = 3; i < w.size(); i += 4) asked.push_back(w[i]);
  }
  std::sort(asked.begin(), asked.end());
  std::vector<std::string> expected(names.begin(), names.begin() + 1200);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(asked, expected);
}

TEST(RealMachine, OnlyPlainHostNamesReachDig) {
  std::string longest = std::string(249, 'a') + ".com";  // 253 characters
  std::vector<std::string> names = {
      "Example.com", longest + "x", "-flag.example", ".dot.example", "under_score.example", "",
      "space .example", "ok.example", longest, "ok.example", "caf\xC3\xA9.example",
  };
  EXPECT_EQ(RealMachine::namesToLookUp(names),
            (std::vector<std::string>{"ok.example", longest, "ok.example"}));

  FakeDig dig;
  RealMachine machine(dig.path);
  EXPECT_EQ(machine.lookUp({"Bad.example", "-x"}), std::vector<std::string>{});
  EXPECT_EQ(machine.lookUp({}), std::vector<std::string>{});
  EXPECT_EQ(dig.runs(), std::vector<std::string>{});  // no run at all
  EXPECT_FALSE(std::filesystem::exists(dig.folder / "runs.log"));
}

TEST(RealMachine, LookUpWithoutDigFindsNothing) {
  TestFolder folder;
  RealMachine machine(folder / "no-dig");
  EXPECT_EQ(machine.lookUp({"example.com"}), std::vector<std::string>{});
}

TEST(RealMachine, ReadingsAndPlaces) {
  RealMachine machine;
  Date before = Date::now();
  VariroDaemon::Clock first = machine.clock();
  VariroDaemon::Clock second = machine.clock();
  EXPECT_GE(first.wall, before);
  EXPECT_LE(first.wall, Date::now());
  EXPECT_GE(second.uptime, first.uptime);
  EXPECT_EQ(first.boot, SystemInfo::bootSession());
  EXPECT_EQ(second.boot, first.boot);
  EXPECT_EQ(machine.calendar(), Calendar::system());

  EXPECT_EQ(machine.hostsPath(), "/etc/hosts");
  EXPECT_EQ(machine.statePath(), "/Library/Application Support/Kova Variro/state.json");
  EXPECT_EQ(machine.helperPath(), VariroHelper::helperPath());
  EXPECT_EQ(machine.plistPath(), VariroHelper::plistPath());

  EXPECT_EQ(machine.run("/bin/cat", {"-"}, std::string("kept as is")), (RunResult{0, "kept as is"}));
}

}  // namespace
}  // namespace kova
