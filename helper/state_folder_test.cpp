#include "helper/state_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "helper/test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using testing::TestFolder;

struct Claimed {
  bool readable;
  std::vector<std::string> logged;
};

Claimed claim(const std::string& path) {
  Claimed out;
  out.readable = StateFolder::claim(path, [&](const std::string& line) { out.logged.push_back(line); });
  return out;
}

mode_t modeOf(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode;
}

TEST(StateFolder, TheHelpersOwnFolderIsTakenAsItIs) {
  TestFolder folder;
  const std::string state = folder.path() + "/state";
  for (mode_t mode : {0700, 0755, 0705}) {
    SCOPED_TRACE(mode);
    fs::remove_all(state);
    folder.write("state/state.json", "{}");
    ::chmod(state.c_str(), mode);
    const Claimed claimed = claim(state);
    EXPECT_TRUE(claimed.readable);
    EXPECT_TRUE(claimed.logged.empty());
    EXPECT_EQ(folder.read("state/state.json"), "{}");
    EXPECT_FALSE(fs::exists(state + ".moved-1"));
  }
}

TEST(StateFolder, NothingThereAndAFileThereAreLeftAlone) {
  TestFolder folder;
  const std::string state = folder.path() + "/state";
  Claimed claimed = claim(state);
  EXPECT_TRUE(claimed.readable);
  EXPECT_TRUE(claimed.logged.empty());
  EXPECT_FALSE(fs::exists(state)) << "the first save makes it";
  // A file where the folder belongs: every save fails and says so, and nothing is read.
  folder.write("state", "a file");
  claimed = claim(state);
  EXPECT_TRUE(claimed.readable);
  EXPECT_TRUE(claimed.logged.empty());
  EXPECT_EQ(folder.read("state"), "a file");
}

// Whatever another could have put in it goes aside, unread; a fresh folder of the helper's own
// takes its place.
TEST(StateFolder, AFolderOthersCouldFillIsMovedAsideAndAFreshOneMade) {
  TestFolder folder;
  const std::string state = folder.path() + "/state";
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::string why;
    bool asRoot;
  };
  const Case cases[] = {
      {"writable by others", [&] { ::chmod(state.c_str(), 0777); }, "Others could write to the state folder", false},
      {"writable by its group", [&] { ::chmod(state.c_str(), 0770); }, "Others could write to the state folder", false},
      {"another user's", [&] { ::chown(state.c_str(), 65534, 65534); }, "The state folder belonged to user 65534", true},
      {"a link to another folder",
       [&] {
         fs::rename(state, folder.path() + "/elsewhere");
         fs::create_directory_symlink(folder.path() + "/elsewhere", state);
       },
       "The state folder was a link", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.asRoot && ::geteuid() != 0) continue;  // only root gives a folder away
    fs::remove_all(folder.path());
    fs::create_directories(folder.path());
    folder.write("state/state.json", "{\"planted\": true}");
    ::chmod(state.c_str(), 0700);
    c.plant();
    // Something moved aside before stays where it went: the next free name is taken.
    fs::create_directories(state + ".moved-1");

    const Claimed claimed = claim(state);
    EXPECT_TRUE(claimed.readable);
    EXPECT_EQ(claimed.logged, (std::vector<std::string>{c.why + ": it was moved aside to " + state +
                                                        ".moved-2 and a fresh one made."}));
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(state)));
    EXPECT_TRUE(fs::is_empty(state));
    EXPECT_EQ(modeOf(state) & 0777, 0700u);
    EXPECT_EQ(folder.read("state.moved-2/state.json"), "{\"planted\": true}");
    // Taken as its own from then on.
    EXPECT_TRUE(claim(state).logged.empty());
  }
}

TEST(StateFolder, AFolderThatCannotBeMovedAsideIsNotRead) {
  if (::geteuid() == 0) GTEST_SKIP() << "root renames in a folder it may not write";
  TestFolder folder;
  const std::string parent = folder.path() + "/support";
  const std::string state = parent + "/state";
  fs::create_directories(state);
  ::chmod(state.c_str(), 0777);
  ::chmod(parent.c_str(), 0500);  // nothing in it can be renamed
  const Claimed claimed = claim(state);
  ::chmod(parent.c_str(), 0700);
  EXPECT_FALSE(claimed.readable);
  EXPECT_EQ(claimed.logged,
            (std::vector<std::string>{"Others could write to the state folder and could not be moved aside: nothing in it is read."}));
}

}  // namespace
}  // namespace kova
