#include "core/base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/base/temp_folder_test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

unsigned modeOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

TEST(AtomicFile, ReplacesTheContentWithExactlyTheGivenModeAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder / "state.json";
  const std::string temporary = path + ".tmp";
  const mode_t mask = ::umask(077);
  writeFileAtomically("first", path, temporary, 0644);
  ::umask(mask);
  EXPECT_EQ(folder.read("state.json"), "first");
  EXPECT_EQ(modeOf(path), 0644u);

  writeFileAtomically(std::string_view("se\0cond", 7), path, temporary, 0600);
  EXPECT_EQ(folder.read("state.json"), std::string("se\0cond", 7));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
}

TEST(AtomicFile, WhatStandsAtTheTemporaryPathIsReplacedAndALinkThereIsNotFollowed) {
  TempFolder folder;
  const std::string path = folder / "state.json";
  const std::string temporary = folder / "state.json.tmp";
  folder.write("victim", "untouched");
  folder.write("state.json.tmp", "half a fi");
  writeFileAtomically("one", path, temporary, 0644);
  EXPECT_EQ(folder.read("state.json"), "one");

  fs::create_symlink(folder / "victim", temporary);
  writeFileAtomically("two", path, temporary, 0644);
  EXPECT_EQ(folder.read("state.json"), "two");
  EXPECT_EQ(folder.read("victim"), "untouched");
  EXPECT_FALSE(fs::is_symlink(path));
}

TEST(AtomicFile, AFailedWriteLeavesTheOldFileWholeAndNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder.write("state.json", "old");
  struct Case {
    const char* name;
    std::string path;
    std::string temporary;
  };
  fs::create_directories(folder / "stuck.tmp/inside");   // cannot be removed
  fs::create_directories(folder / "folder/inside");      // the rename cannot replace it
  const Case cases[] = {
      {"a folder at the temporary path", path, folder / "stuck.tmp"},
      {"a folder at the destination", folder / "folder", folder / "folder.tmp"},
      {"a missing folder", folder / "none/state.json", folder / "none/state.json.tmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(writeFileAtomically("new", c.path, c.temporary, 0644), AtomicWriteError);
  }
  EXPECT_EQ(folder.read("state.json"), "old");
  EXPECT_TRUE(fs::is_directory(folder / "folder/inside"));
  EXPECT_FALSE(fs::exists(folder / "folder.tmp"));
  EXPECT_TRUE(fs::is_directory(folder / "stuck.tmp/inside"));
}

}  // namespace
}  // namespace kova
