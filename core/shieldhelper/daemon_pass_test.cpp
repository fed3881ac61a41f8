#include "core/shieldhelper/daemon_pass.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/shieldhelper/packet_filter.h"
#include "core/variro/block_list_test_support.h"

namespace kova {
namespace {

using testing::list;

using Texts = std::vector<std::string>;
using VariroDaemon::Clock;
using VariroDaemon::Kept;
using VariroDaemon::Pass;

const Date kNow = *parseISO8601("2026-12-17T10:00:00Z");  // a Thursday
const Texts kHostsA = {"a.test", "m.a.test", "www.a.test"};
const Texts kHostsB = {"b.test", "m.b.test", "www.b.test"};

class DaemonPassTest : public ::testing::Test {
 protected:
  Calendar calendar = Calendar::utc();

  // An input whose deep work blocks the list l1 (with the given domains) until `until`.
  static VariroInput deepWork(Texts domains, Date until) {
    VariroInput in;
    in.variro.lists = {list("l1", std::move(domains))};
    in.deepWork = DeepWork{"Essay", until};
    return in;
  }

  static Clock clockAt(Date wall, double uptime = 1000, std::string boot = "boot-1") {
    return Clock{wall, uptime, std::move(boot)};
  }
};

TEST_F(DaemonPassTest, FirstPassLooksUpEveryNameAndOpensTheWindow) {
  Pass p = VariroDaemon::pass(Kept{}, deepWork({"A.test"}, kNow + 3600), clockAt(kNow), calendar);
  EXPECT_EQ(p.hosts, kHostsA);
  EXPECT_EQ(p.lookUpCut, kHostsA);
  EXPECT_TRUE(p.apps.empty());
  EXPECT_TRUE(p.isOn);
  EXPECT_FALSE(p.isHard);
  EXPECT_EQ(p.kept.cutUntil, kNow + 90);
  EXPECT_EQ(p.next, kNow + 90);  // the window ends before the deep work does
  EXPECT_EQ(p.kept.hosts, kHostsA);
  EXPECT_EQ(p.kept.clock, clockAt(kNow));
  EXPECT_EQ(p.kept.input.variro.lists.at(0).domains, (Texts{"a.test"}));  // cleaned on the way in

  // The same targets again: nothing to look up, the window keeps its end and its addresses.
  Kept gathered = VariroDaemon::addingCut(p.kept, {"1.1.1.1", "10.0.0.1"});
  Pass again = VariroDaemon::pass(gathered, std::nullopt, clockAt(kNow + 10, 1010), calendar);
  EXPECT_TRUE(again.lookUpCut.empty());
  // The names are held once: the pass's, the kept ones and those of the pass before are one list.
  EXPECT_TRUE(p.lookUpCut.shares(p.hosts));
  EXPECT_TRUE(p.kept.hosts.shares(p.hosts));
  EXPECT_TRUE(again.hosts.shares(p.hosts));
  EXPECT_TRUE(again.kept.hosts.shares(p.hosts));
  EXPECT_EQ(again.kept.cutUntil, kNow + 90);
  EXPECT_EQ(again.kept.cutAddresses, (Texts{"1.1.1.1"}));
  EXPECT_EQ(again.next, kNow + 90);

  // The pass at the window's end closes it and empties the addresses.
  Pass closing = VariroDaemon::pass(again.kept, std::nullopt, clockAt(kNow + 90, 1090), calendar);
  EXPECT_FALSE(closing.kept.cutUntil);
  EXPECT_TRUE(closing.kept.cutAddresses.empty());
  EXPECT_EQ(closing.next, kNow + 3600);
  EXPECT_EQ(closing.hosts, kHostsA);
}

TEST_F(DaemonPassTest, UnblockingOneNameAndBlockingAnotherRestartsTheWindow) {
  Pass first = VariroDaemon::pass(Kept{}, deepWork({"a.test"}, kNow + 3600), clockAt(kNow), calendar);
  Kept gathered = VariroDaemon::addingCut(first.kept, {"1.1.1.1"});
  Pass p = VariroDaemon::pass(gathered, deepWork({"b.test"}, kNow + 3600), clockAt(kNow + 30, 1030), calendar);
  EXPECT_EQ(p.hosts, kHostsB);
  EXPECT_EQ(p.lookUpCut, kHostsB);
  EXPECT_TRUE(p.kept.cutAddresses.empty());
  EXPECT_EQ(p.kept.cutUntil, kNow + 30 + 90);

  // Unblocking alone closes the window and opens none.
  Pass off = VariroDaemon::pass(VariroDaemon::addingCut(p.kept, {"8.8.8.8"}), deepWork({}, kNow + 3600),
                                clockAt(kNow + 40, 1040), calendar);
  EXPECT_TRUE(off.hosts.empty());
  EXPECT_TRUE(off.lookUpCut.empty());
  EXPECT_FALSE(off.kept.cutUntil);
  EXPECT_TRUE(off.kept.cutAddresses.empty());
}

TEST_F(DaemonPassTest, KeptWindowEnd) {
  struct Case {
    double ahead;
    bool stays;
  };
  const Case cases[] = {{89, true}, {90, true}, {91, false}, {0.5, true}, {0, false}, {-1, false}, {1e6, false}};
  for (const auto& c : cases) {
    Kept k;
    k.input = deepWork({"a.test"}, kNow + 3600);
    k.hosts = kHostsA;
    k.cutAddresses = {"1.1.1.1"};
    k.cutUntil = kNow + c.ahead;
    Pass p = VariroDaemon::pass(k, std::nullopt, clockAt(kNow), calendar);
    EXPECT_TRUE(p.lookUpCut.empty()) << c.ahead;
    if (c.stays) {
      EXPECT_EQ(p.kept.cutUntil, kNow + c.ahead) << c.ahead;
      EXPECT_EQ(p.kept.cutAddresses, (Texts{"1.1.1.1"})) << c.ahead;
      EXPECT_EQ(p.next, kNow + c.ahead) << c.ahead;
    } else {
      EXPECT_FALSE(p.kept.cutUntil) << c.ahead;
      EXPECT_TRUE(p.kept.cutAddresses.empty()) << c.ahead;
      EXPECT_EQ(p.next, kNow + 3600) << c.ahead;
    }
  }
}

TEST_F(DaemonPassTest, NextIsTheEarlierOfWakeAndWindowEnd) {
  struct Case {
    double deepWorkLeft, next;
  };
  const Case cases[] = {{30, 30}, {90, 90}, {91, 90}, {7200, 90}};
  for (const auto& c : cases) {
    Pass p = VariroDaemon::pass(Kept{}, deepWork({"a.test"}, kNow + c.deepWorkLeft), clockAt(kNow), calendar);
    EXPECT_EQ(p.next, kNow + c.next) << c.deepWorkLeft;
  }
  Pass idle = VariroDaemon::pass(Kept{}, std::nullopt, clockAt(kNow), calendar);
  EXPECT_EQ(idle.next, VariroDaemon::distantFuture);
  EXPECT_FALSE(idle.isOn);
  EXPECT_EQ(VariroDaemon::delay(idle, kNow), 60);
}

TEST_F(DaemonPassTest, WhatEndsNowIsDropped) {
  struct Case {
    double left;
    bool kept;
  };
  for (const Case& c : {Case{0, false}, Case{-5, false}, Case{1, true}}) {
    Kept k;
    k.input = deepWork({"a.test"}, kNow + c.left);
    k.input.variro.currentBreak = VariroBreak{kNow - 600, kNow + c.left};
    k.input.variro.vacation = VariroVacation{kNow - 600, kNow + c.left};
    Pass p = VariroDaemon::pass(k, std::nullopt, clockAt(kNow), calendar);
    EXPECT_EQ(p.kept.input.deepWork.has_value(), c.kept) << c.left;
    EXPECT_EQ(p.kept.input.variro.currentBreak.has_value(), c.kept) << c.left;
    EXPECT_EQ(p.kept.input.variro.vacation.has_value(), c.kept) << c.left;
    if (!c.kept) {
      EXPECT_TRUE(p.hosts.empty()) << c.left;
      EXPECT_FALSE(p.isOn) << c.left;
    }
  }
}

TEST_F(DaemonPassTest, HoldsSentByTheAppAreIgnored) {
  VariroHold own{"s1", "Mine", {list("h", {"held.test"})}, kNow - 600, kNow + 600};
  Kept k;
  k.input.holds = {own};
  VariroInput sent = deepWork({}, kNow + 60);
  sent.holds = {VariroHold{"s2", "Theirs", {list("x", {"theirs.test"})}, kNow - 10, kNow + 9999}};
  Pass p = VariroDaemon::pass(k, sent, clockAt(kNow), calendar);
  EXPECT_EQ(p.kept.input.holds, (std::vector<VariroHold>{own}));
  EXPECT_EQ(p.hosts, (Texts{"held.test", "m.held.test", "www.held.test"}));
  EXPECT_TRUE(p.isHard);
}

TEST_F(DaemonPassTest, HardScheduleMakesAHoldAndAppsToClose) {
  VariroInput in;
  in.variro.lists = {list("l1", {"a.test"}, {{"com.example.game", "Game"}, {"com.example.chat", "Chat"}})};
  BlockSchedule work("w1", "Work", VariroMode::hard, "l1", 9 * 60, 17 * 60, {1, 2, 3, 4, 5, 6, 7}, Date(0));
  in.variro.schedules = {work};
  Pass p = VariroDaemon::pass(Kept{}, in, clockAt(kNow), calendar);
  ASSERT_EQ(p.kept.input.holds.size(), 1u);
  EXPECT_EQ(p.kept.input.holds[0].until, *parseISO8601("2026-12-17T17:00:00Z"));
  EXPECT_TRUE(p.isHard);
  EXPECT_EQ(p.apps, (Texts{"com.example.chat", "com.example.game"}));
  EXPECT_EQ(VariroDaemon::delay(p, kNow), 3);

  // Deleting the schedule while it is held changes nothing.
  VariroInput deleted = in;
  deleted.variro.schedules.clear();
  deleted.variro.lists.clear();
  Pass later = VariroDaemon::pass(p.kept, deleted, clockAt(kNow + 120, 1120), calendar);
  EXPECT_EQ(later.hosts, p.hosts);
  EXPECT_EQ(later.apps, p.apps);
  EXPECT_EQ(later.kept.input.holds, p.kept.input.holds);
}

TEST_F(DaemonPassTest, ClockTrustAcrossThePass) {
  // The kept state of a pass at t0: a hold with 20 minutes left and a window ending in 60 s.
  const Date t0 = kNow;
  Kept k;
  k.input.variro.lists = {};
  k.input.holds = {VariroHold{"s1", "Held", {list("l1", {"a.test"})}, t0 - 600, t0 + 1200}};
  k.hosts = kHostsA;
  k.cutAddresses = {"1.1.1.1"};
  k.cutUntil = t0 + 60;
  k.clock = clockAt(t0, 100);

  struct Case {
    const char* what;
    Clock present;
    std::optional<double> holdUntil;  // after t0; none when the hold has ended
    std::optional<double> cutUntil;   // after t0; none when the window closed
  };
  const Case cases[] = {
      {"skew 29 s moves nothing", clockAt(t0 + 39, 110), 1200, 60},
      {"skew 30 s moves both", clockAt(t0 + 40, 110), 1230, 90},
      {"clock set an hour forward", clockAt(t0 + 3610, 110), 4800, 3660},
      {"clock set an hour back", clockAt(t0 - 3590, 110), 1200 - 3600, 60 - 3600},
      {"new boot: the clock is trusted", clockAt(t0 + 3610, 5, "boot-2"), std::nullopt, std::nullopt},
      {"uptime went back: no shift", clockAt(t0 + 3610, 50), std::nullopt, std::nullopt},
      {"new boot shortly after: nothing moves", clockAt(t0 + 40, 5, "boot-2"), 1200, 60},
  };
  for (const auto& c : cases) {
    Pass p = VariroDaemon::pass(k, std::nullopt, c.present, calendar);
    EXPECT_EQ(p.kept.clock, c.present) << c.what;
    if (c.holdUntil) {
      ASSERT_EQ(p.kept.input.holds.size(), 1u) << c.what;
      EXPECT_EQ(p.kept.input.holds[0].until, t0 + *c.holdUntil) << c.what;
      EXPECT_EQ(p.kept.input.holds[0].until - p.kept.input.holds[0].start, 1800) << c.what;
      EXPECT_EQ(p.hosts, kHostsA) << c.what;
    } else {
      EXPECT_TRUE(p.kept.input.holds.empty()) << c.what;
      EXPECT_TRUE(p.hosts.empty()) << c.what;
    }
    if (c.cutUntil) {
      EXPECT_EQ(p.kept.cutUntil, t0 + *c.cutUntil) << c.what;
      EXPECT_EQ(p.kept.cutAddresses, (Texts{"1.1.1.1"})) << c.what;
    } else {
      EXPECT_FALSE(p.kept.cutUntil) << c.what;
      EXPECT_TRUE(p.kept.cutAddresses.empty()) << c.what;
    }
  }
}

TEST(DaemonDelayTest, Caps) {
  struct Case {
    bool apps, isOn;
    double untilNext, delay;
  };
  const Case cases[] = {
      {false, false, 1e12, 60}, {false, true, 1e12, 10}, {true, true, 1e12, 3}, {true, false, 1e12, 3},
      {false, false, 42, 42},   {false, true, 7, 7},     {false, true, 15, 10}, {true, true, 2, 2},
      {false, false, 0.2, 0.5}, {false, false, 0, 0.5},  {false, true, -100, 0.5},
  };
  for (const auto& c : cases) {
    Pass p;
    if (c.apps) p.apps = {"com.example.game"};
    p.isOn = c.isOn;
    p.next = kNow + c.untilNext;
    EXPECT_EQ(VariroDaemon::delay(p, kNow), c.delay) << c.apps << c.isOn << " " << c.untilNext;
  }
  Pass far;
  far.next = VariroDaemon::distantFuture;
  EXPECT_EQ(VariroDaemon::delay(far, kNow), 60);
}

TEST(DaemonAddingCutTest, TakesPublicAddressesWhileTheWindowIsOpen) {
  Kept open;
  open.cutUntil = kNow - 1000;  // only the presence counts here
  open.cutAddresses = {"9.9.9.9"};
  Kept taken = VariroDaemon::addingCut(open, {"10.0.0.1", "fe80::1", " 203.0.113.5 ", "9.9.9.9", "1.1.1.1"});
  EXPECT_EQ(taken.cutAddresses, (Texts{"1.1.1.1", "203.0.113.5", "9.9.9.9"}));
  EXPECT_EQ(taken.cutUntil, open.cutUntil);

  Kept closed;
  closed.hosts = {"a.test"};
  EXPECT_EQ(VariroDaemon::addingCut(closed, {"1.1.1.1"}), closed);
}

TEST(DaemonAddingCutTest, KeepsAtMostFourThousand) {
  auto address = [](int i) { return "11." + std::to_string(i / 65536) + "." + std::to_string(i / 256 % 256) + "." + std::to_string(i % 256); };
  for (int count : {4000, 4001, 5000}) {
    Texts found;
    for (int i = count - 1; i >= 0; --i) found.push_back(address(i));
    Kept open;
    open.cutUntil = kNow;
    Kept taken = VariroDaemon::addingCut(open, found);
    Texts expected = PacketFilter::addresses(found);
    expected.resize(std::min<std::size_t>(expected.size(), 4000));
    EXPECT_EQ(taken.cutAddresses.size(), 4000u) << count;
    EXPECT_EQ(taken.cutAddresses, expected) << count;
  }
}

// A kept state with three lists: a hard schedule on l1 that has not begun, a hard schedule on
// l2 whose hold keeps an older copy of l2, a soft schedule on l3, and a hold whose schedule is
// gone.
Kept growingKept() {
  Kept kept;
  kept.input.variro.lists = {list("l1", {"a.test"}), list("l2", {"b.test"}), list("l3", {"c.test"})};
  const std::vector<int> every = {1, 2, 3, 4, 5, 6, 7};
  kept.input.variro.schedules = {
      BlockSchedule("s1", "Later", VariroMode::hard, "l1", 720, 780, every, Date(0)),
      BlockSchedule("s2", "Mornings, renamed", VariroMode::hard, "l2", 540, 660, every, Date(0)),
      BlockSchedule("s3", "Soft", VariroMode::soft, "l3", 0, 1439, every, Date(0)),
  };
  kept.input.holds = {VariroHold{"s2", "M", {list("l2", {"x.test"})}, kNow - 3600, kNow + 3600},
                      VariroHold{"gone", "Gone", {list("l9", {"z.test"})}, kNow - 3600, kNow + 7200}};
  return kept;
}

TEST_F(DaemonPassTest, TheWidestStateHoldsEveryHardScheduleAndBlocksEverything) {
  const Kept widest = VariroDaemon::widest(growingKept());
  const std::vector<VariroHold>& holds = widest.input.holds;
  ASSERT_EQ(holds.size(), 3u);
  EXPECT_EQ(holds[0].scheduleID, "s2");
  EXPECT_EQ(holds[0].name, "Mornings, renamed") << "the longer name";
  ASSERT_EQ(holds[0].lists.size(), 1u);
  EXPECT_EQ(holds[0].lists[0].domains, (Texts{"x.test", "b.test"})) << "the list merged into its copy";
  EXPECT_EQ(holds[1].scheduleID, "gone");
  EXPECT_EQ(holds[1].lists[0].domains, (Texts{"z.test"}));
  EXPECT_EQ(holds[2].scheduleID, "s1") << "a hold made for the hard schedule not begun";
  EXPECT_EQ(holds[2].lists, (std::vector<BlockList>{list("l1", {"a.test"})}));
  EXPECT_EQ(widest.hosts, (Texts{"a.test", "b.test", "c.test", "m.a.test", "m.b.test", "m.c.test", "m.x.test",
                                 "m.z.test", "www.a.test", "www.b.test", "www.c.test", "www.x.test", "www.z.test",
                                 "x.test", "z.test"}));
  EXPECT_EQ(widest.input.variro, growingKept().input.variro) << "the input itself as it was";
}

// A day of passes without an input never holds or blocks a name the widest state does not.
TEST_F(DaemonPassTest, NoPassWithoutAnInputOutgrowsTheWidestState) {
  const Kept widest = VariroDaemon::widest(growingKept());
  Kept kept = growingKept();
  for (int step = 0; step <= 48; ++step) {
    SCOPED_TRACE(step);
    const Pass p = VariroDaemon::pass(kept, std::nullopt, clockAt(kNow + step * 1800.0, 1000 + step * 1800.0), calendar);
    for (const std::string& name : p.kept.hosts) {
      EXPECT_TRUE(std::binary_search(widest.hosts.begin(), widest.hosts.end(), name)) << name;
    }
    for (const VariroHold& hold : p.kept.input.holds) {
      auto wide = std::find_if(widest.input.holds.begin(), widest.input.holds.end(),
                               [&](const VariroHold& h) { return h.scheduleID == hold.scheduleID; });
      ASSERT_NE(wide, widest.input.holds.end()) << hold.scheduleID;
      EXPECT_LE(hold.name.size(), wide->name.size());
      for (const BlockList& l : hold.lists) {
        auto same = std::find_if(wide->lists.begin(), wide->lists.end(), [&](const BlockList& w) { return w.id == l.id; });
        ASSERT_NE(same, wide->lists.end());
        for (const std::string& d : l.domains) {
          EXPECT_NE(std::find(same->domains.begin(), same->domains.end(), d), same->domains.end()) << d;
        }
      }
    }
    kept = p.kept;
  }
}

}  // namespace
}  // namespace kova
