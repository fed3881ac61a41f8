#include "core/variro/phone.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/variro/block_list_test_support.h"
#include "core/variro/engine.h"

namespace kova {
namespace {

using testing::berlin;
using testing::list;

using VariroPhone::Components;
using VariroPhone::Plan;
using VariroPhone::Watch;
using Texts = std::vector<std::string>;

// Berlin wall-clock time in the week of Monday 1 June 2026 (day 1 = Monday … 7 = Sunday).
Date at(int day, int hour, int minute = 0) { return *berlin().date(2026, 6, day, hour, minute); }

// Berlin wall-clock time on any day.
Date local(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return *berlin().date(year, month, day, hour, minute, second);
}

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

VariroHold hold(const std::string& scheduleID, std::vector<BlockList> lists, Date start,
                Date until) {
  return VariroHold{scheduleID, "Hold " + scheduleID, std::move(lists), start, until};
}

Texts holdIDs(const std::vector<VariroHold>& holds) {
  Texts out;
  for (const VariroHold& h : holds) out.push_back(h.scheduleID);
  return out;
}

Texts names(const std::vector<Watch>& watches) {
  Texts out;
  for (const Watch& w : watches) out.push_back(w.name);
  return out;
}

Components clock(int hour, int minute) {
  Components c;
  c.hour = hour;
  c.minute = minute;
  return c;
}

Components moment(int year, int month, int day, int hour, int minute, int second) {
  Components c;
  c.year = year;
  c.month = month;
  c.day = day;
  c.hour = hour;
  c.minute = minute;
  c.second = second;
  return c;
}

Components duration(int minute, int second) {
  Components c;
  c.minute = minute;
  c.second = second;
  return c;
}

// ---- holds and the lead time ----

TEST(VariroPhoneHoldsTest, WithoutAPositiveLeadTheEngineHoldsStand) {
  // A hard window in force and a running hold of a deleted schedule, so both kinds are present.
  VariroInput in = input({list("l", {"a.com"})}, {sched("h", VariroMode::hard, "l", 540, 600)});
  in.holds = {hold("gone", {list("g", {"g.com"})}, at(1, 8), at(1, 11))};
  Date now = at(1, 9, 30);
  std::vector<VariroHold> engine = VariroEngine::holds(in, now, berlin());
  ASSERT_EQ(holdIDs(engine), (Texts{"h", "gone"}));

  for (double lead : {0.0, -600.0, std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(lead);
    EXPECT_EQ(VariroPhone::holds(in, now, berlin(), lead), engine);
    EXPECT_EQ(VariroPhone::plan(in, now, berlin(), lead).holds, engine);
  }
}

TEST(VariroPhoneHoldsTest, AHardWindowWithinTheLeadIsHeldAndLocks) {
  VariroInput in = input({list("l", {"a.com", "b.com"})},
                         {sched("h", VariroMode::hard, "l", 540, 600)});

  // Five minutes before 09:00 with a lead of ten minutes.
  Plan p = VariroPhone::plan(in, at(1, 8, 55), berlin(), 600);
  EXPECT_TRUE(VariroEngine::holds(in, at(1, 8, 55), berlin()).empty());
  ASSERT_EQ(p.holds.size(), 1u);
  EXPECT_EQ(p.holds[0].scheduleID, "h");
  EXPECT_EQ(p.holds[0].name, "Schedule h");
  EXPECT_EQ(p.holds[0].start, at(1, 9));
  EXPECT_EQ(p.holds[0].until, at(1, 10));
  EXPECT_EQ(p.holds[0].lists, std::vector<BlockList>{in.variro.lists[0]});
  EXPECT_TRUE(p.locks);
  EXPECT_EQ(p.sites, (Texts{"a.com", "b.com"}));
  EXPECT_EQ(p.lists, Texts{"l"});
  EXPECT_EQ(p.wakes, std::vector<Date>{at(1, 10)});

  // Eleven minutes before, the window is outside the lead: nothing is held or blocked.
  Plan early = VariroPhone::plan(in, at(1, 8, 49), berlin(), 600);
  EXPECT_TRUE(early.holds.empty());
  EXPECT_FALSE(early.locks);
  EXPECT_TRUE(early.sites.empty());
  EXPECT_TRUE(early.lists.empty());
}

TEST(VariroPhoneHoldsTest, AHoldSeenAtBothMomentsIsCarriedOnceWithTheLaterValues) {
  // A running hold of "h" until 09:30 with an older copy of its list; the schedule's next
  // window (09:00 to 10:00) begins within the lead and the list has grown since.
  VariroInput in = input({list("l", {"a.com", "c.com"})},
                         {sched("h", VariroMode::hard, "l", 540, 600)});
  in.holds = {hold("h", {list("l", {"a.com"})}, at(1, 8), at(1, 9, 30))};

  std::vector<VariroHold> held = VariroPhone::holds(in, at(1, 8, 55), berlin(), 600);
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0].name, "Schedule h");
  EXPECT_EQ(held[0].start, at(1, 8));  // a hold's start never moves
  EXPECT_EQ(held[0].until, at(1, 10));
  ASSERT_EQ(held[0].lists.size(), 1u);
  EXPECT_EQ(held[0].lists[0].domains, (Texts{"a.com", "c.com"}));
}

TEST(VariroPhoneHoldsTest, HoldsComeOutByUntilThenScheduleID) {
  // "b" is in force until 10:00, "a" begins within the lead and also ends at 10:00, and the
  // hold of the deleted "z" ends first.
  VariroInput in = input({list("l", {"a.com"})}, {sched("b", VariroMode::hard, "l", 480, 600),
                                                  sched("a", VariroMode::hard, "l", 545, 600)});
  in.holds = {hold("z", {}, at(1, 8), at(1, 9, 30))};

  EXPECT_EQ(holdIDs(VariroPhone::holds(in, at(1, 8, 55), berlin(), 900)), (Texts{"z", "a", "b"}));
}

// ---- sites, lists and lock ----

TEST(VariroPhonePlanTest, SitesWalkHeldCopiesThenHoldsThenCurrentListsEachOnce) {
  // - "gone": a hold whose schedule was deleted, so it makes a held block; its copy is of a list
  //   "mid" that no longer exists.
  // - "h": a hard window in force, already held with an older copy of its list, so covered.
  // - "s": a soft window in force on the list "zeta".
  VariroInput in = input({list("zeta", {"c1.com", "shared.com", "x1.com"}),
                          list("alpha", {"h-now.com"})},
                         {sched("s", VariroMode::soft, "zeta", 480, 720),
                          sched("h", VariroMode::hard, "alpha", 540, 600)});
  in.holds = {hold("gone", {list("mid", {"x1.com", "shared.com"})}, at(1, 8), at(1, 11)),
              hold("h", {list("alpha", {"h-old.com"})}, at(1, 9), at(1, 10))};

  Plan p = VariroPhone::plan(in, at(1, 9, 30), berlin(), 0);
  // Held block's own copies; the holds in `until` order (h, then gone); the current lists of the
  // blocks in force ("mid" has no list and adds nothing).
  EXPECT_EQ(p.sites, (Texts{"x1.com", "shared.com", "h-old.com", "h-now.com", "c1.com"}));
  EXPECT_EQ(p.lists, (Texts{"alpha", "mid", "zeta"}));
  EXPECT_TRUE(p.locks);
  VariroInput carrying = in;
  carrying.holds = p.holds;
  EXPECT_EQ(p.state, VariroEngine::state(carrying, at(1, 9, 30), berlin()));
}

TEST(VariroPhonePlanTest, SitesStopAtFiftyAndRepeatsTakeNoPlace) {
  Texts first, second;
  for (int i = 0; i < 30; ++i) first.push_back("d" + std::to_string(i) + ".com");
  for (int i = 0; i < 51; ++i) second.push_back("d" + std::to_string(i) + ".com");
  VariroInput in = input({list("one", first), list("two", second)},
                         {sched("s1", VariroMode::soft, "one", 480, 720),
                          sched("s2", VariroMode::soft, "two", 480, 720)});

  Plan p = VariroPhone::plan(in, at(1, 9), berlin(), 0);
  ASSERT_EQ(p.sites.size(), VariroPhone::mostSites);
  EXPECT_EQ(p.sites, Texts(second.begin(), second.begin() + 50));
  EXPECT_FALSE(p.locks);
  EXPECT_EQ(p.lists, (Texts{"one", "two"}));
}

// ---- wakes ----

TEST(VariroPhonePlanTest, WakesAreTheRunningEndsAfterNowEachOnce) {
  Date now = at(1, 12);
  VariroInput in = input({list("l", {"a.com"})}, {sched("s", VariroMode::soft, "l", 725, 800)});
  in.variro.currentBreak = VariroBreak{at(1, 11), now};
  in.variro.vacation = VariroVacation{at(1, 11), now};
  in.deepWork = DeepWork{"Writing", now};
  in.holds = {hold("x", {}, at(1, 11), at(1, 13)), hold("y", {}, at(1, 11), at(1, 13)),
              hold("old", {}, at(1, 11), now)};

  // Ends at `now` wake nothing, two holds ending together wake once, and the schedule's next
  // window (12:05) is left to the schedule watches.
  EXPECT_EQ(VariroPhone::plan(in, now, berlin(), 0).wakes, std::vector<Date>{at(1, 13)});
}

TEST(VariroPhonePlanTest, SevenFutureEndsGiveTheEarliestFive) {
  Date now = at(1, 12);
  VariroInput in = input({}, {});
  in.variro.currentBreak = VariroBreak{now, at(1, 12, 10)};
  in.variro.vacation = VariroVacation{now, at(1, 12, 20)};
  in.deepWork = DeepWork{"Writing", at(1, 12, 30)};
  // Holds given out of order; the plan sorts them.
  in.holds = {hold("d", {}, now, at(1, 13, 10)), hold("a", {}, now, at(1, 12, 40)),
              hold("c", {}, now, at(1, 13)), hold("b", {}, now, at(1, 12, 50))};

  Plan p = VariroPhone::plan(in, now, berlin(), 0);
  EXPECT_EQ(p.wakes, (std::vector<Date>{at(1, 12, 10), at(1, 12, 20), at(1, 12, 30),
                                        at(1, 12, 40), at(1, 12, 50)}));
  EXPECT_EQ(holdIDs(p.holds), (Texts{"a", "b", "c", "d"}));
}

// ---- input ----

TEST(VariroPhoneInputTest, WithoutAPreviousInputOnlyRunningHoldsStayInTheirOrder) {
  Date now = at(1, 12);
  VariroInput next = input({list("l", {"a.com"})}, {});
  next.holds = {hold("sent", {}, now, at(1, 20))};  // whatever the app sent is replaced
  std::vector<VariroHold> held = {hold("late", {}, now, at(1, 14)), hold("ended", {}, now, now),
                                  hold("soon", {}, now, at(1, 13)),
                                  hold("past", {}, at(1, 10), at(1, 11))};

  VariroInput result = VariroPhone::input(next, std::nullopt, held, now, berlin());
  EXPECT_EQ(holdIDs(result.holds), (Texts{"late", "soon"}));
  EXPECT_EQ(result.variro, next.variro);
}

TEST(VariroPhoneInputTest, WithAPreviousInputHoldsFollowWhatWasInForce) {
  // Before the change a hard window of "h" ran on list "l"; the new input deletes both.
  VariroInput previous = input({list("l", {"a.com"})},
                               {sched("h", VariroMode::hard, "l", 540, 600)});
  VariroInput next = input({}, {});
  next.deepWork = DeepWork{"Writing", at(1, 11)};
  std::vector<VariroHold> held = {hold("ended", {}, at(1, 8), at(1, 9))};

  VariroInput result = VariroPhone::input(next, previous, held, at(1, 9, 30), berlin());
  ASSERT_EQ(result.holds.size(), 1u);
  EXPECT_EQ(result.holds[0].scheduleID, "h");
  EXPECT_EQ(result.holds[0].start, at(1, 9));
  EXPECT_EQ(result.holds[0].until, at(1, 10));
  EXPECT_EQ(result.holds[0].lists, previous.variro.lists);
  EXPECT_EQ(result.variro, next.variro);
  EXPECT_EQ(result.deepWork, next.deepWork);

  // Planning with it keeps the deleted list blocked until the window's end.
  Plan p = VariroPhone::plan(result, at(1, 9, 30), berlin(), 0);
  EXPECT_TRUE(p.locks);
  EXPECT_EQ(p.sites, Texts{"a.com"});
}

// ---- schedule watches ----

TEST(VariroPhoneWatchesTest, SchedulesAreWatchedInTheOrderOfTheirNextChange) {
  // Tuesday 2 June, 03:00.
  Date now = at(2, 3);
  Variro shield = Variro::empty();
  shield.schedules = {
      sched("z-idle", VariroMode::soft, "l", 600, 660, {}),  // no window ever
      sched("night", VariroMode::soft, "l", 1320, 360),      // began Monday 22:00, ends 06:00
      sched("day", VariroMode::hard, "l", 540, 1020),        // next starts 09:00
      sched("a-idle", VariroMode::soft, "l", 600, 660, {}),
      sched("early", VariroMode::soft, "l", 240, 300),       // next starts 04:00
      sched("whole", VariroMode::soft, "l", 0, 0),           // runs to Wednesday 00:00
      sched("tie-b", VariroMode::soft, "l", 360, 420),       // starts 06:00, as night ends
      sched("tie-a", VariroMode::soft, "l", 360, 400),
  };

  std::vector<Watch> w = VariroPhone::watches(shield, Plan{}, now, berlin());
  EXPECT_EQ(names(w), (Texts{"s.early.240-300", "s.night.1320-360", "s.tie-a.360-400",
                             "s.tie-b.360-420", "s.day.540-1020", "s.whole.0-0", "s.a-idle.600-660",
                             "s.z-idle.600-660"}));

  const Watch& night = w[1];
  EXPECT_EQ(night.start, clock(22, 0));
  EXPECT_EQ(night.end, clock(6, 0));
  const Watch& day = w[4];
  EXPECT_EQ(day.start, clock(9, 0));
  EXPECT_EQ(day.end, clock(17, 0));
  EXPECT_TRUE(day.repeats);
  EXPECT_FALSE(day.warning);
  const Watch& whole = w[5];  // a whole day is watched from 0:00 to 23:59
  EXPECT_EQ(whole.start, clock(0, 0));
  EXPECT_EQ(whole.end, clock(23, 59));
}

TEST(VariroPhoneWatchesTest, EqualStartAndEndWatchUpToTheMinuteBefore) {
  struct Case {
    int minute;
    Components start, end;
  };
  const Case cases[] = {
      {0, clock(0, 0), clock(23, 59)},
      {540, clock(9, 0), clock(8, 59)},
      {1439, clock(23, 59), clock(23, 58)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.minute);
    Variro shield = Variro::empty();
    shield.schedules = {sched("x", VariroMode::soft, "l", c.minute, c.minute)};
    std::vector<Watch> w = VariroPhone::watches(shield, Plan{}, at(1, 12), berlin());
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].name, "s.x." + std::to_string(c.minute) + "-" + std::to_string(c.minute));
    EXPECT_EQ(w[0].start, c.start);
    EXPECT_EQ(w[0].end, c.end);
  }
}

TEST(VariroPhoneWatchesTest, TheFourteenSoonestSchedulesThenTheWakes) {
  // Twenty schedules listed latest first: s19 starts at 13:19, … s00 at 13:00.
  Variro shield = Variro::empty();
  for (int i = 19; i >= 0; --i) {
    std::string id = (i < 10 ? "s0" : "s") + std::to_string(i);
    shield.schedules.push_back(sched(id, VariroMode::soft, "l", 780 + i, 840));
  }
  Date now = at(1, 12);
  Plan p;
  p.wakes = {now + 1, now + 600, now + 3600};

  std::vector<Watch> w = VariroPhone::watches(shield, p, now, berlin());
  Texts expected;
  for (int i = 0; i < 14; ++i) {
    expected.push_back((i < 10 ? "s.s0" : "s.s") + std::to_string(i) + "." +
                       std::to_string(780 + i) + "-840");
  }
  // A wake one second ahead gives no watch.
  expected.push_back("w.1780308600");  // 12:10
  expected.push_back("w.1780311600");  // 13:00
  EXPECT_EQ(names(w), expected);
  EXPECT_TRUE(w[14].warning);
  EXPECT_FALSE(w[15].warning);
}

// ---- one-shot watches ----

TEST(VariroPhoneWatchTest, SpansAreBoundedAndShortOnesWarnAtTheRealEnd) {
  Date s = at(1, 10);  // Monday 1 June 2026 10:00 in Berlin, 1780300800 after 1970
  struct Case {
    double span;
    const char* name;  // empty: no watch
    Components end;
    std::optional<Components> warning;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {nan, "", {}, std::nullopt},
      {-60, "", {}, std::nullopt},
      {1, "", {}, std::nullopt},
      {1.5, "w.1780300801", moment(2026, 6, 1, 10, 15, 0), duration(14, 59)},
      {600, "w.1780301400", moment(2026, 6, 1, 10, 15, 0), duration(5, 0)},
      {600.9, "w.1780301400", moment(2026, 6, 1, 10, 15, 0), duration(4, 59)},
      {899.5, "w.1780301699", moment(2026, 6, 1, 10, 15, 0), duration(0, 1)},
      {899.6, "w.1780301699", moment(2026, 6, 1, 10, 15, 0), duration(0, 0)},
      {900, "w.1780301700", moment(2026, 6, 1, 10, 15, 0), std::nullopt},
      {3725.5, "w.1780304525", moment(2026, 6, 1, 11, 2, 5), std::nullopt},
      {518400, "w.1780819200", moment(2026, 6, 7, 10, 0, 0), std::nullopt},
      // Longer than six days: the start of the day containing s + 6 days, Sunday 7 June.
      {518401, "w.1780783200", moment(2026, 6, 7, 0, 0, 0), std::nullopt},
      {7 * 86400, "w.1780783200", moment(2026, 6, 7, 0, 0, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.span);
    std::optional<Watch> w = VariroPhone::watch(s + c.span, s, berlin());
    if (std::string(c.name).empty()) {
      EXPECT_FALSE(w);
      continue;
    }
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name, c.name);
    EXPECT_EQ(w->start, moment(2026, 6, 1, 10, 0, 0));
    EXPECT_EQ(w->end, c.end);
    EXPECT_EQ(w->warning, c.warning);
    EXPECT_FALSE(w->repeats);
  }
}

// ---- daylight-saving days in Berlin ----

TEST(VariroPhoneDaylightSavingTest, LongWatchesEndAtTheDayContainingSixDaysOfSeconds) {
  struct Case {
    Date start;
    const char* name;
    Components end;
  };
  const Case cases[] = {
      // Monday 23 March 23:30 CET + 518,400 s is Monday 30 March 00:30 CEST (the clocks moved
      // forward on the 29th), so the watch ends on the 30th, not the 29th.
      {local(2026, 3, 23, 23, 30), "w.1774821600", moment(2026, 3, 30, 0, 0, 0)},
      // Tuesday 20 October 00:30 CEST + 518,400 s is Sunday 25 October 23:30 CET (the clocks
      // moved back that night), so the watch ends on the 25th, not the 26th.
      {local(2026, 10, 20, 0, 30), "w.1792879200", moment(2026, 10, 25, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<Watch> w = VariroPhone::watch(c.start + 8 * 86400, c.start, berlin());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->name, c.name);
    EXPECT_EQ(w->end, c.end);
  }
}

TEST(VariroPhoneDaylightSavingTest, ShortWatchAcrossTheRepeatedHourTakesTheRealClock) {
  // 02:50 CEST on 25 October 2026; fifteen minutes later it is 02:05 CET.
  Date s = local(2026, 10, 25, 2, 50);
  ASSERT_EQ(berlin().secondsFromGMT(s), 7200);
  std::optional<Watch> w = VariroPhone::watch(s + 600, s, berlin());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->start, moment(2026, 10, 25, 2, 50, 0));
  EXPECT_EQ(w->end, moment(2026, 10, 25, 2, 5, 0));
  EXPECT_EQ(w->warning, duration(5, 0));
}

TEST(VariroPhoneDaylightSavingTest, AHardNightAcrossTheSkippedHourIsHeldAheadAndWatched) {
  // Sunday 29 March 2026, 01:00 CET to 04:00 CEST: two hours of real time.
  VariroInput in = input({list("l", {"a.com"})}, {sched("h", VariroMode::hard, "l", 60, 240)});
  Date now = local(2026, 3, 29, 0, 55);
  Plan p = VariroPhone::plan(in, now, berlin(), 600);
  ASSERT_EQ(p.holds.size(), 1u);
  EXPECT_EQ(p.holds[0].start, local(2026, 3, 29, 1, 0));
  EXPECT_EQ(p.holds[0].until, local(2026, 3, 29, 4, 0));
  EXPECT_EQ(p.holds[0].until - p.holds[0].start, 7200);
  EXPECT_TRUE(p.locks);
  EXPECT_EQ(p.wakes, std::vector<Date>{local(2026, 3, 29, 4, 0)});

  std::vector<Watch> w = VariroPhone::watches(in.variro, p, now, berlin());
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].name, "s.h.60-240");
  EXPECT_EQ(w[0].start, clock(1, 0));
  EXPECT_EQ(w[0].end, clock(4, 0));
  EXPECT_EQ(w[1].start, moment(2026, 3, 29, 0, 55, 0));
  EXPECT_EQ(w[1].end, moment(2026, 3, 29, 4, 0, 0));
  EXPECT_FALSE(w[1].warning);
}

TEST(VariroPhoneDaylightSavingTest, StartsInTheSkippedHourTieWithTheHourAfterIt) {
  // At 00:30 on 29 March 2026 a schedule starting at 02:30 begins at 03:00 CEST, the same moment
  // as one starting at 03:00, so the two are ordered by id.
  Variro shield = Variro::empty();
  shield.schedules = {sched("zz", VariroMode::soft, "l", 150, 240),
                      sched("aa", VariroMode::soft, "l", 180, 300),
                      sched("b", VariroMode::soft, "l", 119, 130)};
  std::vector<Watch> w =
      VariroPhone::watches(shield, Plan{}, local(2026, 3, 29, 0, 30), berlin());
  EXPECT_EQ(names(w), (Texts{"s.b.119-130", "s.aa.180-300", "s.zz.150-240"}));
  EXPECT_EQ(w[2].start, clock(2, 30));  // the schedule's own clock time
}

}  // namespace
}  // namespace kova
