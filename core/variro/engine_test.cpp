#include "core/variro/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/variro/block_list_test_support.h"

namespace kova {
namespace {

using testing::berlin;
using testing::list;

using Block = VariroState::Block;
using Source = VariroState::Source;
using Texts = std::vector<std::string>;

// Berlin wall-clock time in the week of Monday 1 June 2026 (day 1 = Monday … 7 = Sunday).
Date at(int day, int hour, int minute = 0) { return *berlin().date(2026, 6, day, hour, minute); }

const std::vector<int> kEveryDay{1, 2, 3, 4, 5, 6, 7};

BlockSchedule sched(const std::string& id, VariroMode mode, const std::string& listID, int start,
                    int end, std::vector<int> weekdays = kEveryDay) {
  return BlockSchedule(id, "Schedule " + id, mode, listID, start, end, std::move(weekdays), Date(0));
}

VariroInput input(std::vector<BlockList> lists, std::vector<BlockSchedule> schedules) {
  VariroInput in;
  in.variro.lists = std::move(lists);
  in.variro.schedules = std::move(schedules);
  return in;
}

// A short label per block: the schedule id, "deep" or "held:" + the held schedule id.
Texts labels(const std::vector<Block>& blocks) {
  Texts out;
  for (const Block& b : blocks) {
    if (const auto* s = b.source.asSchedule()) out.push_back(s->id);
    else if (const auto* h = b.source.asHeld()) out.push_back("held:" + h->scheduleID);
    else out.push_back("deep");
  }
  return out;
}

// ---- state ----

TEST(VariroEngineStateTest, OvernightWindowFromTheDayBefore) {
  VariroInput in = input({list("l", {"a.com"})}, {sched("night", VariroMode::soft, "l", 1320, 420)});

  VariroState early = VariroEngine::state(in, at(2, 6, 30), berlin());
  ASSERT_EQ(early.blocks.size(), 1u);
  const Block& b = early.blocks[0];
  EXPECT_EQ(b.source, Source::schedule(in.variro.schedules[0]));
  EXPECT_EQ(b.mode, VariroMode::soft);
  EXPECT_EQ(b.lists, Texts{"l"});
  EXPECT_EQ(b.window, (VariroWindow{at(1, 22), at(2, 7)}));
  EXPECT_EQ(early.wakes, (std::vector<Date>{at(2, 7), at(2, 22)}));
  ASSERT_TRUE(early.next);
  EXPECT_EQ(early.next->window.start, at(2, 22));

  VariroState atEnd = VariroEngine::state(in, at(2, 7), berlin());
  EXPECT_TRUE(atEnd.blocks.empty());
  EXPECT_EQ(atEnd.wakes, std::vector<Date>{at(2, 22)});  // the end is no longer a wake

  VariroState evening = VariroEngine::state(in, at(2, 22), berlin());
  ASSERT_EQ(evening.blocks.size(), 1u);
  EXPECT_EQ(evening.blocks[0].window, (VariroWindow{at(2, 22), at(3, 7)}));
}

TEST(VariroEngineStateTest, LeadTimeStartsBlocksEarlyButNotNextOrWakes) {
  VariroInput in = input({}, {sched("s", VariroMode::soft, "l", 540, 720)});
  VariroState s = VariroEngine::state(in, at(1, 8, 50), berlin(), 600);
  ASSERT_EQ(s.blocks.size(), 1u);
  EXPECT_EQ(s.blocks[0].window, (VariroWindow{at(1, 9), at(1, 12)}));
  ASSERT_TRUE(s.next);
  EXPECT_EQ(s.next->window.start, at(1, 9));
  EXPECT_EQ(s.wakes, (std::vector<Date>{at(1, 9), at(1, 12)}));

  EXPECT_TRUE(VariroEngine::state(in, at(1, 8, 49), berlin(), 600).blocks.empty());
  EXPECT_TRUE(VariroEngine::state(in, at(1, 8, 50), berlin()).blocks.empty());

  // A window just after midnight is reached through the next day while the lead runs.
  VariroInput early = input({}, {sched("e", VariroMode::soft, "l", 5, 60, {3})});
  VariroState late = VariroEngine::state(early, at(1, 23, 56), berlin(), 600);
  ASSERT_EQ(late.blocks.size(), 1u);
  EXPECT_EQ(late.blocks[0].window, (VariroWindow{at(2, 0, 5), at(2, 1)}));
  EXPECT_TRUE(VariroEngine::state(early, at(1, 23, 54), berlin(), 600).blocks.empty());
}

TEST(VariroEngineStateTest, SchedulesWithoutDaysAndUnknownLists) {
  VariroInput none = input({}, {sched("s", VariroMode::hard, "l", 540, 720, {})});
  VariroState s = VariroEngine::state(none, at(1, 10), berlin());
  EXPECT_TRUE(s.blocks.empty());
  EXPECT_FALSE(s.next);
  EXPECT_TRUE(s.wakes.empty());

  VariroInput unknown = input({list("other", {})}, {sched("s", VariroMode::soft, "gone", 540, 720)});
  VariroState u = VariroEngine::state(unknown, at(1, 10), berlin());
  ASSERT_EQ(u.blocks.size(), 1u);
  EXPECT_EQ(u.blocks[0].lists, Texts{"gone"});
}

// What a running break or vacation does to each kind of block.
TEST(VariroEngineStateTest, BreaksAndVacationsAgainstSoftAndHardBlocks) {
  Date now = at(1, 10);
  VariroInput base = input({list("a", {}), list("b", {})},
                           {sched("soft", VariroMode::soft, "a", 540, 720),
                            sched("hard", VariroMode::hard, "b", 540, 720)});
  base.deepWork = DeepWork{"Essay", at(1, 11)};
  base.holds = {VariroHold{"old", "Old", {list("c", {})}, at(1, 8), at(1, 11, 30)}};

  struct Case {
    const char* what;
    std::optional<VariroBreak> pause;
    std::optional<VariroVacation> vacation;
    Texts blocks, lifted;
    bool hard;
  } cases[] = {
      {"nothing runs", std::nullopt, std::nullopt, {"soft", "hard", "deep", "held:old"}, {}, true},
      {"a break lifts soft windows and deep work", VariroBreak{at(1, 9, 55), at(1, 10, 5)},
       std::nullopt, {"hard", "held:old"}, {"soft", "deep"}, true},
      {"a vacation lifts every window but no hold", std::nullopt,
       VariroVacation{at(1, 0), at(3, 0)}, {"held:old"}, {"soft", "hard", "deep"}, true},
      {"a vacation not yet begun lifts all the same", std::nullopt,
       VariroVacation{at(2, 0), at(3, 0)}, {"held:old"}, {"soft", "hard", "deep"}, true},
      {"an ended break lifts nothing", VariroBreak{at(1, 9), now}, std::nullopt,
       {"soft", "hard", "deep", "held:old"}, {}, true},
      {"an ended vacation lifts nothing", std::nullopt, VariroVacation{at(1, 9), now},
       {"soft", "hard", "deep", "held:old"}, {}, true},
  };
  for (const Case& c : cases) {
    VariroInput in = base;
    in.variro.currentBreak = c.pause;
    in.variro.vacation = c.vacation;
    VariroState s = VariroEngine::state(in, now, berlin());
    EXPECT_EQ(labels(s.blocks), c.blocks) << c.what;
    EXPECT_EQ(labels(s.lifted), c.lifted) << c.what;
    EXPECT_EQ(s.isHard(), c.hard) << c.what;
    EXPECT_EQ(s.onBreak.has_value(), c.pause && c.pause->endsAt > now) << c.what;
    EXPECT_EQ(s.vacation.has_value(), c.vacation && c.vacation->endsAt > now) << c.what;
  }

  // Deep work names every list of the shield in order; a hold names its own copies.
  VariroState s = VariroEngine::state(base, now, berlin());
  EXPECT_EQ(s.blocks[2].lists, (Texts{"a", "b"}));
  EXPECT_FALSE(s.blocks[2].window);
  EXPECT_EQ(s.blocks[3].lists, Texts{"c"});
  EXPECT_EQ(s.blocks[3].window, (VariroWindow{at(1, 8), at(1, 11, 30)}));
  EXPECT_EQ(s.blocks[3].mode, VariroMode::hard);
  EXPECT_EQ(s.wakes, (std::vector<Date>{at(1, 11), at(1, 11, 30), at(1, 12), at(2, 9)}));

  // Without the hold, nothing hard is in force during a vacation.
  VariroInput noHold = base;
  noHold.holds.clear();
  noHold.variro.vacation = VariroVacation{at(1, 0), at(3, 0)};
  VariroState v = VariroEngine::state(noHold, now, berlin());
  EXPECT_TRUE(v.blocks.empty());
  EXPECT_FALSE(v.isHard());
  EXPECT_TRUE(v.hardUntil() == std::nullopt);
}

TEST(VariroEngineStateTest, NextSkipsWindowsInsideTheVacation) {
  Date now = at(1, 10);
  VariroInput in = input({}, {sched("daily", VariroMode::soft, "l", 540, 720),
                              sched("wed", VariroMode::hard, "l", 540, 720, {4})});
  VariroState plain = VariroEngine::state(in, now, berlin());
  EXPECT_EQ(plain.next->schedule.id, "daily");

  in.variro.vacation = VariroVacation{now, at(3, 10)};
  VariroState s = VariroEngine::state(in, now, berlin());
  ASSERT_TRUE(s.next);
  EXPECT_EQ(s.next->schedule.id, "wed");  // Wednesday 9–12 outlasts the vacation
  EXPECT_EQ(s.next->window, (VariroWindow{at(3, 9), at(3, 12)}));
  // The skipped window's start still wakes the engine.
  EXPECT_EQ(s.wakes, (std::vector<Date>{at(1, 12), at(2, 9), at(3, 9), at(3, 10)}));

  in.variro.vacation = VariroVacation{now, at(3, 12)};  // ends exactly with Wednesday's window
  EXPECT_FALSE(VariroEngine::state(in, now, berlin()).next);
}

TEST(VariroEngineStateTest, EqualNextStartsKeepTheFirstSchedule) {
  VariroInput in = input({}, {sched("b", VariroMode::soft, "l", 540, 600),
                              sched("a", VariroMode::hard, "l", 540, 720)});
  VariroState s = VariroEngine::state(in, at(1, 8), berlin());
  EXPECT_EQ(s.next->schedule.id, "b");
  EXPECT_EQ(s.wakes, std::vector<Date>{at(1, 9)});
}

TEST(VariroEngineStateTest, EndedDeepWorkAndHoldsAddNothing) {
  Date now = at(1, 10);
  VariroInput in = input({list("a", {})}, {});
  in.deepWork = DeepWork{"Done", now};
  in.holds = {VariroHold{"old", "Old", {}, at(1, 8), now}};
  VariroState s = VariroEngine::state(in, now, berlin());
  EXPECT_TRUE(s.blocks.empty());
  EXPECT_TRUE(s.lifted.empty());
  EXPECT_TRUE(s.wakes.empty());
}

TEST(VariroEngineStateTest, HoldsBesideTheirSchedules) {
  Date now = at(1, 10);
  VariroInput in = input({list("l", {"a.com"})}, {sched("s", VariroMode::hard, "l", 540, 720),
                                                  sched("soft", VariroMode::soft, "l", 540, 720)});
  VariroHold same{"s", "Schedule s", {list("l", {"a.com"})}, at(1, 9), at(1, 12)};

  // Covered: the window in force ends with the hold; one block, one wake at noon.
  in.holds = {same};
  VariroState covered = VariroEngine::state(in, now, berlin());
  EXPECT_EQ(labels(covered.blocks), (Texts{"s", "soft"}));
  EXPECT_EQ(covered.wakes, (std::vector<Date>{at(1, 12), at(2, 9)}));

  // A hold that ends before the window in force is covered as well.
  VariroHold shorter = same;
  shorter.until = at(1, 11);
  in.holds = {shorter};
  EXPECT_EQ(labels(VariroEngine::state(in, now, berlin()).blocks), (Texts{"s", "soft"}));

  // The schedule was made soft: its window no longer covers the hold, which stays hard.
  VariroInput madeSoft = in;
  madeSoft.variro.schedules[0].mode = VariroMode::soft;
  madeSoft.holds = {same};
  VariroState soft = VariroEngine::state(madeSoft, now, berlin());
  EXPECT_EQ(labels(soft.blocks), (Texts{"s", "soft", "held:s"}));
  EXPECT_TRUE(soft.isHard());

  // The schedule was shortened after the hold began: both name the schedule.
  VariroHold longer = same;
  longer.until = at(1, 13);
  in.holds = {longer};
  VariroState shortened = VariroEngine::state(in, now, berlin());
  EXPECT_EQ(labels(shortened.blocks), (Texts{"s", "soft", "held:s"}));
  EXPECT_EQ(shortened.hardUntil(), at(1, 13));

  // A vacation lifts the window, but the hold stands in for it and the lifted copy goes.
  in.holds = {same};
  in.variro.vacation = VariroVacation{at(1, 9, 30), at(2, 0)};
  VariroState vacation = VariroEngine::state(in, now, berlin());
  EXPECT_EQ(labels(vacation.blocks), Texts{"held:s"});
  EXPECT_EQ(labels(vacation.lifted), Texts{"soft"});
  EXPECT_TRUE(vacation.isHard());

  // The schedule was deleted: the hold alone keeps the block.
  VariroInput deleted = input({}, {});
  deleted.holds = {same};
  VariroState alone = VariroEngine::state(deleted, now, berlin());
  EXPECT_EQ(labels(alone.blocks), Texts{"held:s"});
  EXPECT_EQ(alone.blocks[0].lists, Texts{"l"});
}

// ---- holds ----

TEST(VariroEngineHoldsTest, BegunRenewedAndEnded) {
  VariroInput in = input({list("l", {"a.com"}, {{"app.one", "One"}})},
                         {sched("s", VariroMode::hard, "l", 540, 720)});

  // Begun: a hard window in force with no hold yet.
  EXPECT_TRUE(VariroEngine::holds(in, at(1, 8), berlin()).empty());
  std::vector<VariroHold> begun = VariroEngine::holds(in, at(1, 9), berlin());
  ASSERT_EQ(begun.size(), 1u);
  EXPECT_EQ(begun[0], (VariroHold{"s", "Schedule s", {in.variro.lists[0]}, at(1, 9), at(1, 12)}));
  in.holds = begun;

  // Renewed: the user removes a domain, adds one, renames the schedule and shortens it.
  in.variro.lists[0].domains = {"b.com"};
  in.variro.schedules[0].name = "Renamed";
  in.variro.schedules[0].end = 660;
  std::vector<VariroHold> renewed = VariroEngine::holds(in, at(1, 10), berlin());
  ASSERT_EQ(renewed.size(), 1u);
  EXPECT_EQ(renewed[0].name, "Renamed");
  EXPECT_EQ(renewed[0].start, at(1, 9));
  EXPECT_EQ(renewed[0].until, at(1, 12));  // never earlier
  ASSERT_EQ(renewed[0].lists.size(), 1u);
  EXPECT_EQ(renewed[0].lists[0].domains, (Texts{"a.com", "b.com"}));
  EXPECT_EQ(renewed[0].lists[0].macApps, (std::vector<MacApp>{{"app.one", "One"}}));

  // Lengthened: the end moves later.
  in.holds = renewed;
  in.variro.schedules[0].end = 780;
  std::vector<VariroHold> lengthened = VariroEngine::holds(in, at(1, 10), berlin());
  EXPECT_EQ(lengthened[0].until, at(1, 13));
  EXPECT_EQ(lengthened[0].start, at(1, 9));

  // Made soft, then deleted: the hold runs on to its end and then ends.
  in.holds = lengthened;
  in.variro.schedules[0].mode = VariroMode::soft;
  EXPECT_EQ(VariroEngine::holds(in, at(1, 11), berlin()), lengthened);
  in.variro.schedules.clear();
  EXPECT_EQ(VariroEngine::holds(in, at(1, 12, 59), berlin()), lengthened);
  EXPECT_TRUE(VariroEngine::holds(in, at(1, 13), berlin()).empty());
}

TEST(VariroEngineHoldsTest, OnlyHardWindowsInForceMakeHolds) {
  Date now = at(1, 10);
  VariroInput soft = input({list("l", {})}, {sched("s", VariroMode::soft, "l", 540, 720)});
  EXPECT_TRUE(VariroEngine::holds(soft, now, berlin()).empty());

  VariroInput onVacation = input({list("l", {})}, {sched("s", VariroMode::hard, "l", 540, 720)});
  onVacation.variro.vacation = VariroVacation{at(1, 0), at(2, 0)};
  EXPECT_TRUE(VariroEngine::holds(onVacation, now, berlin()).empty());

  // A break does not lift a hard window, so it is held.
  VariroInput onBreak = onVacation;
  onBreak.variro.vacation.reset();
  onBreak.variro.currentBreak = VariroBreak{now, now + 300};
  EXPECT_EQ(VariroEngine::holds(onBreak, now, berlin()).size(), 1u);

  VariroInput noList = input({}, {sched("s", VariroMode::hard, "missing", 540, 720)});
  std::vector<VariroHold> h = VariroEngine::holds(noList, now, berlin());
  ASSERT_EQ(h.size(), 1u);
  EXPECT_TRUE(h[0].lists.empty());
}

TEST(VariroEngineHoldsTest, SortedByEndThenScheduleID) {
  Date now = at(1, 10);
  VariroInput in = input({}, {sched("zeta", VariroMode::hard, "l", 540, 720),
                              sched("alpha", VariroMode::hard, "l", 540, 720)});
  in.holds = {VariroHold{"late", "", {}, at(1, 8), at(1, 15)},
              VariroHold{"beta", "", {}, at(1, 8), at(1, 12)},
              VariroHold{"early", "", {}, at(1, 8), at(1, 11)},
              VariroHold{"gone", "", {}, at(1, 8), now}};
  Texts order;
  for (const VariroHold& h : VariroEngine::holds(in, now, berlin())) order.push_back(h.scheduleID);
  EXPECT_EQ(order, (Texts{"early", "alpha", "beta", "zeta", "late"}));
}

// ---- accept ----

class VariroEngineAcceptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kept = input({list("work", {"a.com", "b.com"}, {{"app.x", "X"}}), list("other", {"o.com"})},
                 {sched("soft", VariroMode::soft, "other", 540, 720),
                  sched("hard", VariroMode::hard, "work", 540, 720),
                  sched("later", VariroMode::hard, "other", 1200, 1260)});
    kept.holds = VariroEngine::holds(kept, now, berlin());
    ASSERT_EQ(kept.holds.size(), 1u);
  }
  VariroInput accepted(const VariroInput& next) {
    return VariroEngine::accept(next, kept, now, berlin());
  }
  Date now = at(1, 10);
  VariroInput kept;
};

TEST_F(VariroEngineAcceptTest, WhileNothingHardRunsTheNewInputWinsButHoldsStay) {
  Date evening = at(1, 23);
  VariroInput idle = input({list("work", {})}, {});
  idle.holds = {VariroHold{"past", "", {}, at(1, 1), at(1, 2)}};
  VariroInput next = input({list("new", {"n.com"})}, {});
  next.holds = {VariroHold{"forged", "", {}, evening, evening + 1e9}};
  next.variro.vacation = VariroVacation{evening, evening + 86400};
  VariroInput result = VariroEngine::accept(next, idle, evening, berlin());
  VariroInput expected = next;
  expected.holds = idle.holds;
  EXPECT_EQ(result, expected);
}

TEST_F(VariroEngineAcceptTest, AHardBlockCannotBeWeakened) {
  const BlockSchedule keptHard = kept.variro.schedules[1];
  const BlockSchedule keptLater = kept.variro.schedules[2];
  struct Case {
    const char* what;
    void (*edit)(VariroInput&);
  } cases[] = {
      {"delete the hard schedule",
       [](VariroInput& in) { std::erase_if(in.variro.schedules, [](auto& s) { return s.id == "hard"; }); }},
      {"rename it", [](VariroInput& in) { in.variro.schedules[1].name = "Nothing"; }},
      {"make it soft", [](VariroInput& in) { in.variro.schedules[1].mode = VariroMode::soft; }},
      {"shorten it", [](VariroInput& in) { in.variro.schedules[1].end = 600; }},
      {"point it at an empty list", [](VariroInput& in) { in.variro.schedules[1].listID = "none"; }},
      {"replace it under the same id",
       [](VariroInput& in) {
         in.variro.schedules = {sched("hard", VariroMode::soft, "work", 0, 1)};
       }},
      {"delete every schedule", [](VariroInput& in) { in.variro.schedules.clear(); }},
  };
  for (const Case& c : cases) {
    VariroInput next = kept;
    next.holds.clear();
    c.edit(next);
    VariroInput result = accepted(next);
    ASSERT_GE(result.variro.schedules.size(), 2u) << c.what;
    auto n = result.variro.schedules.size();
    EXPECT_EQ(result.variro.schedules[n - 2], keptHard) << c.what;
    EXPECT_EQ(result.variro.schedules[n - 1], keptLater) << c.what;
    EXPECT_EQ(result.holds, kept.holds) << c.what;
    // The block stays in force to its end.
    EXPECT_EQ(VariroEngine::state(result, now, berlin()).hardUntil(), at(1, 12)) << c.what;
  }
}

TEST_F(VariroEngineAcceptTest, ListsOfHardSchedulesOnlyGrow) {
  VariroInput next = kept;
  next.holds.clear();
  next.variro.lists[0].domains = {"c.com", "a.com"};  // b.com removed, c.com added
  next.variro.lists[0].macApps = {};
  next.variro.lists[0].name = "Renamed";
  next.variro.lists[0].phone = PhoneChoice{1, 0, 0};
  next.variro.lists[0].modifiedAt = Date(77);
  VariroInput result = accepted(next);
  const BlockList& work = result.variro.lists[0];
  EXPECT_EQ(work.domains, (Texts{"a.com", "b.com", "c.com"}));
  EXPECT_EQ(work.macApps, (std::vector<MacApp>{{"app.x", "X"}}));
  EXPECT_EQ(work.name, "Renamed");
  EXPECT_EQ(work.phone, (PhoneChoice{1, 0, 0}));
  EXPECT_EQ(work.modifiedAt, Date(77));

  // A deleted list comes back, whole, at the end.
  VariroInput without = kept;
  without.variro.lists = {list("fresh", {}), list("other", {})};
  VariroInput back = accepted(without);
  ASSERT_EQ(back.variro.lists.size(), 3u);
  EXPECT_EQ(back.variro.lists[0].id, "fresh");
  EXPECT_EQ(back.variro.lists[1], list("other", {"o.com"}));  // grown back: "later" is hard too
  EXPECT_EQ(back.variro.lists[2], kept.variro.lists[0]);
}

TEST_F(VariroEngineAcceptTest, VacationsStayAsTheyWere) {
  VariroInput next = kept;
  next.variro.vacation = VariroVacation{now, now + 86400};
  EXPECT_FALSE(accepted(next).variro.vacation);

  kept.variro.vacation = VariroVacation{at(1, 9, 30), at(2, 0)};  // running; the hold keeps the block
  kept.holds = {VariroHold{"hard", "Schedule hard", {}, at(1, 9), at(1, 12)}};
  next.variro.vacation.reset();
  EXPECT_EQ(accepted(next).variro.vacation, kept.variro.vacation);

  kept.variro.vacation = VariroVacation{at(1, 0), now};  // ended
  EXPECT_FALSE(accepted(next).variro.vacation);
}

TEST_F(VariroEngineAcceptTest, StrongerOrUnrelatedChangesAreTaken) {
  VariroInput next = kept;
  next.holds.clear();
  next.variro.lists[0].domains.push_back("extra.com");
  next.variro.schedules[0].name = "Soft renamed";  // soft schedules change freely
  next.variro.schedules.push_back(sched("new", VariroMode::hard, "work", 600, 900));
  next.variro.currentBreak = VariroBreak{now, now + 300};
  next.deepWork = DeepWork{"Focus", now + 3600};
  VariroInput result = accepted(next);

  EXPECT_EQ(result.variro.lists[0].domains, (Texts{"a.com", "b.com", "extra.com"}));
  Texts ids;
  for (const auto& s : result.variro.schedules) ids.push_back(s.id);
  EXPECT_EQ(ids, (Texts{"soft", "new", "hard", "later"}));  // kept hard schedules go last
  EXPECT_EQ(result.variro.schedules[0].name, "Soft renamed");
  EXPECT_EQ(result.variro.currentBreak, next.variro.currentBreak);
  EXPECT_EQ(result.deepWork, next.deepWork);
}

// ---- targets ----

TEST(VariroEngineTargetsTest, HostsWithVariantsAndCompanionsInOrder) {
  Date now = at(1, 10);
  VariroInput in = input({list("l", {"Reddit.com", "example.org", "reddit.com"},
                               {{"com.z.app", "Z"}, {"com.a.app", "A"}, {"com.z.app", "Z2"}}),
                          list("m", {"example.org"}, {{"com.a.app", "A"}})},
                         {sched("s", VariroMode::soft, "l", 540, 720),
                          sched("t", VariroMode::soft, "m", 540, 720)});
  VariroState s = VariroEngine::state(in, now, berlin());
  VariroEngine::Targets t = VariroEngine::targets(in, s);
  EXPECT_EQ(t.hosts, (Texts{"example.org", "m.example.org", "m.reddit.com", "new.reddit.com",
                            "old.reddit.com", "redd.it", "reddit.com", "www.example.org",
                            "www.new.reddit.com", "www.old.reddit.com", "www.redd.it",
                            "www.reddit.com"}));
  EXPECT_EQ(t.apps, (Texts{"com.a.app", "com.z.app"}));

  // Lifted blocks block nothing.
  in.variro.currentBreak = VariroBreak{now, now + 60};
  VariroState paused = VariroEngine::state(in, now, berlin());
  EXPECT_EQ(VariroEngine::targets(in, paused), VariroEngine::Targets{});
}

TEST(VariroEngineTargetsTest, HoldsBlockTheirCopies) {
  Date now = at(1, 10);
  VariroHold h{"s", "S", {list("l", {"kept.com"}, {{"app.kept", "K"}})}, at(1, 9), at(1, 12)};

  // The list and schedule were deleted: the held block blocks its copies.
  VariroInput deleted = input({}, {});
  deleted.holds = {h};
  VariroEngine::Targets t = VariroEngine::targets(deleted, VariroEngine::state(deleted, now, berlin()));
  EXPECT_EQ(t.hosts, (Texts{"kept.com", "m.kept.com", "www.kept.com"}));
  EXPECT_EQ(t.apps, Texts{"app.kept"});

  // The hold is covered by its window in force, whose list lost a domain since: the hold's copy
  // still blocks it, beside the current list.
  VariroInput covered = input({list("l", {"new.com"})}, {sched("s", VariroMode::hard, "l", 540, 720)});
  covered.holds = {h};
  VariroState s = VariroEngine::state(covered, now, berlin());
  ASSERT_EQ(labels(s.blocks), Texts{"s"});
  EXPECT_EQ(VariroEngine::targets(covered, s).hosts,
            (Texts{"kept.com", "m.kept.com", "m.new.com", "new.com", "www.kept.com", "www.new.com"}));

  // The schedule is gone but its list is still there, changed: the held block blocks both the
  // copy and the current list of the same id.
  VariroInput listKept = input({list("l", {"now.com"}, {{"app.now", "N"}})}, {});
  listKept.holds = {h};
  VariroEngine::Targets both =
      VariroEngine::targets(listKept, VariroEngine::state(listKept, now, berlin()));
  EXPECT_EQ(both.hosts,
            (Texts{"kept.com", "m.kept.com", "m.now.com", "now.com", "www.kept.com", "www.now.com"}));
  EXPECT_EQ(both.apps, (Texts{"app.kept", "app.now"}));

  // An ended hold blocks nothing.
  VariroState later = VariroEngine::state(deleted, at(1, 12), berlin());
  EXPECT_EQ(VariroEngine::targets(deleted, later), VariroEngine::Targets{});
}

// ---- unions ----

TEST(VariroEngineUnionTest, DomainsAppsAndLists) {
  EXPECT_EQ(VariroEngine::unionDomains({"a", "b", "a"}, {"c", "b", "c", "A"}),
            (Texts{"a", "b", "a", "c", "A"}));
  EXPECT_EQ(VariroEngine::unionDomains({}, {"x", "x"}), Texts{"x"});

  std::vector<MacApp> apps = VariroEngine::unionApps({{"id", "One"}}, {{"id", "Two"}, {"id", "One"}});
  EXPECT_EQ(apps, (std::vector<MacApp>{{"id", "One"}, {"id", "Two"}}));

  BlockList existing = list("a", {"1.com"}, {{"p", "P"}});
  existing.phone = PhoneChoice{1, 1, 1};
  BlockList update = list("a", {"2.com", "1.com"}, {{"q", "Q"}});
  update.name = "Other name";
  BlockList fresh1 = list("n", {"3.com"});
  BlockList fresh2 = list("n", {"4.com"});
  std::vector<BlockList> merged = VariroEngine::mergeLists({existing}, {update, fresh1, fresh2});
  ASSERT_EQ(merged.size(), 2u);
  EXPECT_EQ(merged[0].name, "List a");
  EXPECT_EQ(merged[0].phone, existing.phone);
  EXPECT_EQ(merged[0].domains, (Texts{"1.com", "2.com"}));
  EXPECT_EQ(merged[0].macApps, (std::vector<MacApp>{{"p", "P"}, {"q", "Q"}}));
  EXPECT_EQ(merged[1].domains, (Texts{"3.com", "4.com"}));  // the second merged into the first
}

}  // namespace
}  // namespace kova
