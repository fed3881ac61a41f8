// The sync state and the link's state file: what is taken at creation, what a save writes, and
// what a failed save leaves.
#include "core/sync/sync_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "core/base/temp_folder_test_support.h"
#include "core/sync/sync_link.h"
#include "core/sync/sync_link_test_support.h"

namespace kova {
namespace {

namespace fs = std::filesystem;
using testing::onboarded;
using testing::TempFolder;

TEST(SyncState, ItsFileFormReadsBackAndLeavesOutWhatIsAbsent) {
  const SyncState full{12, onboarded("Ada"), "acct-1"};
  const std::string text = full.encode();
  EXPECT_EQ(text.rfind("{\"version\":12,\"base\":{", 0), 0u);
  EXPECT_NE(text.find(",\"account\":\"acct-1\"}"), std::string::npos);
  EXPECT_EQ(SyncState::decode(text), full);
  EXPECT_EQ(SyncState::fresh(std::nullopt).encode(), "{\"version\":0}");
  EXPECT_EQ(SyncState::decode("{\"version\":3,\"account\":null,\"extra\":[1]}"), (SyncState{3, std::nullopt, std::nullopt}));
  EXPECT_THROW(SyncState::decode("{\"base\":{}}"), DecodeError);      // the version is required
  EXPECT_THROW(SyncState::decode("{\"version\":1.5}"), DecodeError);  // and whole
}

TEST(SyncState, TheStoredAccountIsTheFilesOrNone) {
  TempFolder folder;
  struct Case {
    const char* content;  // none: no file
    std::optional<std::string> account;
  };
  const Case cases[] = {
      {"{\"version\":2,\"account\":\"acct-1\"}", "acct-1"},
      {"{\"version\":2}", std::nullopt},
      {"{\"account\":\"acct-1\"}", std::nullopt},  // does not decode
      {"not json", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "no file");
    fs::remove(folder / "state.json");
    if (c.content) folder.write("state.json", c.content);
    EXPECT_EQ(SyncState::storedAccount(folder / "state.json"), c.account);
  }
  fs::create_directories(folder / "folder");
  EXPECT_EQ(SyncState::storedAccount(folder / "folder"), std::nullopt);
}

class SyncStateFileTest : public testing::SyncLinkFixture {
 protected:
  TempFolder folder;
  std::string path = folder / "sync-state.json";
};

TEST_F(SyncStateFileTest, TheFileIsTakenOnlyForTheLinksAccountAndNothingIsWrittenAtCreation) {
  const SyncState stored{9, onboarded("Ada"), std::nullopt};
  struct Case {
    std::optional<std::string> fileAccount;
    std::optional<std::string> linkAccount;
    bool taken;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, true}, {"acct-1", "acct-1", true}, {"acct-1", "acct-2", false},
      {std::nullopt, "acct-1", false},    {"acct-1", std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileAccount.value_or("-") + " / " + c.linkAccount.value_or("-"));
    SyncState inFile = stored;
    inFile.account = c.fileAccount;
    const std::string text = inFile.encode();
    folder.write("sync-state.json", text);
    auto made = makeLink(path, c.linkAccount);
    EXPECT_EQ(made->state(), c.taken ? inFile : SyncState::fresh(c.linkAccount));
    EXPECT_EQ(made->hasHistory(), c.taken);
    EXPECT_EQ(folder.read("sync-state.json"), text);  // left as it is until the next save
    made->reset();
    EXPECT_EQ(SyncState::decode(*folder.read("sync-state.json")), SyncState::fresh(c.linkAccount));
  }

  for (const char* content : {"", "{\"version\":", "{\"version\":\"9\"}"}) {
    SCOPED_TRACE(content);
    folder.write("sync-state.json", content);
    EXPECT_EQ(makeLink(path, "acct-1")->state(), SyncState::fresh("acct-1"));
    EXPECT_EQ(folder.read("sync-state.json"), content);
  }
  fs::remove(path);
  EXPECT_EQ(makeLink(path, "acct-1")->state(), SyncState::fresh("acct-1"));
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(SyncStateFileTest, ASaveWritesTheLinksAccountAndResetWritesVersionZeroWithoutABase) {
  link = makeLink(path, "acct-1");
  link->saveState(SyncState{5, onboarded("Ada"), "someone-else"});
  const SyncState expected{5, onboarded("Ada"), "acct-1"};
  EXPECT_EQ(link->state(), expected);
  EXPECT_EQ(SyncState::decode(*folder.read("sync-state.json")), expected);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

  link->reset();
  EXPECT_EQ(link->state(), SyncState::fresh("acct-1"));
  EXPECT_EQ(folder.read("sync-state.json"), "{\"version\":0,\"account\":\"acct-1\"}");

  // A new link on the same file takes what was saved.
  link->saveState(expected);
  EXPECT_EQ(makeLink(path, "acct-1")->state(), expected);
}

TEST_F(SyncStateFileTest, AStateThatCannotBeWrittenStaysInMemoryAndTheOldFileStaysWhole) {
  link = makeLink(path, std::nullopt);
  const SyncState first{5, onboarded("Ada"), std::nullopt};
  link->saveState(first);
  const std::string old = *folder.read("sync-state.json");

  // The temporary file beside the state file cannot be made.
  const std::string temporary = path + ".kova-sync-" + std::to_string(::getpid());
  fs::create_directories(temporary + "/inside");
  const SyncState second{6, onboarded("Bea"), std::nullopt};
  link->saveState(second);
  EXPECT_EQ(link->state(), second);
  EXPECT_EQ(folder.read("sync-state.json"), old);
  fs::remove_all(temporary);

  // A base the JSON writer cannot write.
  SyncState unwritable{7, onboarded("Cy"), std::nullopt};
  unwritable.base->settings.bodyweight = std::numeric_limits<double>::infinity();
  link->saveState(unwritable);
  EXPECT_EQ(link->state().version, 7);
  EXPECT_EQ(folder.read("sync-state.json"), old);
}

}  // namespace
}  // namespace kova
