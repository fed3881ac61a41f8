#include "helper/state_file.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

const std::string kEmptyKept = R"({"input":{"variro":{"lists":[],"schedules":[]},"holds":[]},"hosts":[],"cutAddresses":[]})";

StateFile sample() {
  StateFile file;
  file.kept.clock = VariroDaemon::Clock{Date(800000000), 1234.5, "boot-1"};
  file.kept.hosts = {"a.test"};
  file.kept.cutAddresses = {"203.0.113.5"};
  file.kept.cutUntil = Date(800000090);
  file.filterToken = "42";
  file.filterBoot = "boot-1";
  return file;
}

TEST(StateFile, TheEmptyStateHoldsNothing) {
  StateFile empty = StateFile::empty();
  EXPECT_EQ(empty, StateFile{});
  EXPECT_EQ(empty.kept, VariroDaemon::Kept::empty());
  EXPECT_TRUE(empty.kept.input.variro.lists.empty());  // not the two default lists
  EXPECT_EQ(empty.encoded(), "{\"kept\":" + kEmptyKept + "}");
}

TEST(StateFile, ReadsBackWhatItWrites) {
  StateFile file = sample();
  std::string text = file.encoded();
  EXPECT_EQ(text.find('\n'), std::string::npos);  // compact
  EXPECT_NE(text.find("\"filterToken\":\"42\""), std::string::npos);
  EXPECT_NE(text.find("\"wall\":800000000"), std::string::npos);  // seconds since 2001
  EXPECT_EQ(StateFile::decoded(text), file);
}

// Holds keep the lists they block, mostly as the very lists the state keeps: the text is the same
// as for lists that share nothing.
TEST(StateFile, HeldListsSharedWithTheKeptOnesReadAsCopies) {
  StateFile file = sample();
  BlockList list;
  list.id = "l1";
  list.domains = {"a.test", "b.test"};
  list.macApps = {MacApp{"com.example.a", "A"}};
  file.kept.input.variro.lists = {list};
  file.kept.input.holds = {VariroHold{"s1", "Morning", {list, list}, Date(800000000), Date(800003600)}};
  StateFile copies = file;
  for (BlockList& held : copies.kept.input.holds[0].lists) {
    held.domains = SharedList<std::string>(held.domains.items());
    held.macApps = SharedList<MacApp>(held.macApps.items());
  }
  ASSERT_TRUE(file.kept.input.holds[0].lists[0].domains.shares(list.domains));
  ASSERT_FALSE(copies.kept.input.holds[0].lists[0].domains.shares(list.domains));
  EXPECT_EQ(file.encoded(), copies.encoded());
  EXPECT_EQ(file.encoded(), json::encode(copies));
  EXPECT_EQ(StateFile::decoded(file.encoded()), file);
}

TEST(StateFile, ReadsLeniently) {
  struct Case {
    const char* what;
    std::string text;
    std::optional<std::string> token, boot;
  };
  const Case cases[] = {
      {"no token and no boot", "{\"kept\":" + kEmptyKept + "}", std::nullopt, std::nullopt},
      {"null texts", "{\"kept\":" + kEmptyKept + ",\"filterToken\":null,\"filterBoot\":null}", std::nullopt,
       std::nullopt},
      {"other keys", "{\"kept\":" + kEmptyKept + ",\"filterBoot\":\"b\",\"later\":[1,2]}", std::nullopt, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateFile file = StateFile::decoded(c.text);
    EXPECT_EQ(file.kept, VariroDaemon::Kept::empty());
    EXPECT_EQ(file.filterToken, c.token);
    EXPECT_EQ(file.filterBoot, c.boot);
  }
  for (const char* bad : {"{}", "{\"filterToken\":\"1\"}", "{\"kept\":null}", "[]", "{\"kept\":{}}",
                          "{\"kept\":{\"input\":{\"variro\":{},\"holds\":[]}},\"filterToken\":7}", "nonsense"}) {
    EXPECT_THROW(StateFile::decoded(bad), DecodeError) << bad;
  }
}

TEST(StateFile, AWriteWaitsOnlyWhenNothingButTheClockChangedRecently) {
  const StateFile saved = sample();
  StateFile clockOnly = saved;
  clockOnly.kept.clock->uptime = 1264.5;
  clockOnly.kept.clock->wall = Date(800000030);
  StateFile newToken = clockOnly;
  newToken.filterToken = "43";
  StateFile newHosts = clockOnly;
  newHosts.kept.hosts.push_back("b.test");
  StateFile noClock = saved;
  noClock.kept.clock.reset();

  struct Case {
    const char* what;
    StateFile file;
    std::optional<StateFile> saved;
    double savedAt, now;
    bool waits;
  };
  const Case cases[] = {
      {"the clock only, 30 s later", clockOnly, saved, 1234.5, 1264.5, true},
      {"the clock only, just under a minute", clockOnly, saved, 1234.5, 1294.4, true},
      {"the clock only, a minute later", clockOnly, saved, 1234.5, 1294.5, false},
      {"the clock only, uptime gone back", clockOnly, saved, 1234.5, 1000, false},
      {"a clock appeared", saved, noClock, 1234.5, 1240, true},
      {"nothing saved yet", clockOnly, std::nullopt, 0, 1, false},
      {"a new token", newToken, saved, 1234.5, 1235, false},
      {"new hosts", newHosts, saved, 1234.5, 1235, false},
      {"after a restart, under a minute of uptime", saved, saved, 0, 59, true},
      {"after a restart, a minute of uptime", saved, saved, 0, 60, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StateFile::mayWait(c.file, c.saved, c.savedAt, c.now), c.waits) << c.what;
  }
}

// The keeper's later saves in a pass, which change neither the input nor the hosts, trust that;
// whatever else changed still writes.
TEST(StateFile, AWriteKnownToKeepInputAndHostsComparesTheRest) {
  const StateFile saved = sample();
  StateFile clockOnly = saved;
  clockOnly.kept.clock->uptime = 1264.5;
  StateFile newAddresses = clockOnly;
  newAddresses.kept.cutAddresses.push_back("203.0.113.9");
  StateFile newWindow = clockOnly;
  newWindow.kept.cutUntil = Date(800000120);
  StateFile newBoot = clockOnly;
  newBoot.filterBoot = "boot-2";
  StateFile newHosts = clockOnly;
  newHosts.kept.hosts.push_back("b.test");

  EXPECT_TRUE(StateFile::mayWait(clockOnly, saved, 1234.5, 1264.5, true));
  EXPECT_FALSE(StateFile::mayWait(newAddresses, saved, 1234.5, 1264.5, true));
  EXPECT_FALSE(StateFile::mayWait(newWindow, saved, 1234.5, 1264.5, true));
  EXPECT_FALSE(StateFile::mayWait(newBoot, saved, 1234.5, 1264.5, true));
  EXPECT_FALSE(StateFile::mayWait(clockOnly, saved, 1234.5, 1294.5, true)) << "a minute later";
  EXPECT_FALSE(StateFile::mayWait(clockOnly, std::nullopt, 0, 1, true)) << "nothing saved yet";
  // The input and hosts are taken on trust, not compared.
  EXPECT_TRUE(StateFile::mayWait(newHosts, saved, 1234.5, 1264.5, true));
  EXPECT_FALSE(StateFile::mayWait(newHosts, saved, 1234.5, 1264.5, false));
}

}  // namespace
}  // namespace kova
