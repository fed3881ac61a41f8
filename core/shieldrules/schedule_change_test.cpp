#include "core/shieldrules/schedule_change.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/model/app_data.h"
#include "core/shieldrules/variroing.h"

namespace kova {
namespace {

using testing::berlin;

// Berlin wall-clock time in 2026; 1 June is a Monday. Clocks move forward on 29 March
// (02:00 → 03:00) and back on 25 October (03:00 → 02:00).
Date berlinAt(int month, int day, int hour, int minute = 0) {
  return *berlin().date(2026, month, day, hour, minute);
}
Date june(int day, int hour, int minute = 0) { return berlinAt(6, day, hour, minute); }

const std::vector<int> kEveryDay{1, 2, 3, 4, 5, 6, 7};

BlockList workList() {
  BlockList l;
  l.id = "work";
  l.name = "Work sites";
  l.domains = {"news.example"};
  return l;
}

BlockSchedule schedule(const std::string& id, VariroMode mode, int start, int end,
                       const std::string& listID = "work") {
  return BlockSchedule(id, "Schedule " + id, mode, listID, start, end, kEveryDay, Date(0));
}

AppData document(std::vector<BlockSchedule> schedules) {
  AppData data;
  data.variro = Variro::empty();
  data.variro.lists = {workList()};
  data.variro.schedules = std::move(schedules);
  return data;
}

FocusSession focus(Date start) {
  FocusSession s;
  s.id = "f1";
  s.title = "Essay";
  s.day = "2026-06-01";
  s.startedAt = start;
  s.modifiedAt = start;
  return s;
}

VariroHold hold(const std::string& scheduleID, Date start, Date until) {
  return VariroHold{scheduleID, "Held " + scheduleID, {workList()}, start, until};
}

// The refusal's sentence, or none when the guard accepts.
std::optional<std::string> guard(const AppData& data, const std::vector<VariroHold>& holds, Date now) {
  try {
    Variroing::checkScheduleChange(data, holds, now, berlin());
    return std::nullopt;
  } catch (const Variroing::Refusal& r) {
    return r.message();
  }
}

const std::string kBlocked = "Schedules can be changed when nothing is blocked. Take a break first.";

struct Case {
  const char* what;
  AppData data;
  std::vector<VariroHold> holds;
  Date now;
  std::optional<std::string> refusal;
};

TEST(ScheduleChangeTest, RefusesWhileAnythingIsInForce) {
  const BlockSchedule soft = schedule("soft", VariroMode::soft, 540, 1020);  // 9:00–17:00
  const BlockSchedule hard = schedule("hard", VariroMode::hard, 540, 1050);  // 9:00–17:30

  std::vector<Case> cases;
  auto add = [&](const char* what, AppData data, std::vector<VariroHold> holds, Date now,
                 std::optional<std::string> refusal) {
    cases.push_back({what, std::move(data), std::move(holds), now, std::move(refusal)});
  };

  add("nothing scheduled", document({}), {}, june(1, 10), std::nullopt);
  add("a soft window not yet begun", document({soft}), {}, june(1, 8, 59), std::nullopt);
  add("a soft window at its first minute", document({soft}), {}, june(1, 9), kBlocked);
  add("a soft window in force", document({soft}), {}, june(1, 10), kBlocked);
  add("a soft window at its end", document({soft}), {}, june(1, 17), std::nullopt);

  AppData onBreak = document({soft});
  onBreak.variro.currentBreak = VariroBreak{june(1, 10), june(1, 10, 5)};
  add("a soft window lifted by a break", onBreak, {}, june(1, 10, 1), std::nullopt);
  add("a soft window once the break has ended", onBreak, {}, june(1, 10, 5), kBlocked);

  AppData onVacation = document({soft, hard});
  onVacation.variro.vacation = VariroVacation{june(1, 8), june(3, 0)};
  add("soft and hard windows lifted by a vacation", onVacation, {}, june(1, 10), std::nullopt);

  add("a hard window", document({hard}), {}, june(1, 10), "No breaks or vacation until 17:30.");
  add("a hard window beside a soft one", document({soft, hard}), {}, june(1, 10),
      "No breaks or vacation until 17:30.");

  AppData hardOnBreak = document({soft, hard});
  hardOnBreak.variro.currentBreak = VariroBreak{june(1, 10), june(1, 10, 15)};
  add("a break does not lift a hard window", hardOnBreak, {}, june(1, 10, 1),
      "No breaks or vacation until 17:30.");

  add("a hold through a vacation", onVacation, {hold("hard", june(1, 9), june(1, 18, 45))}, june(1, 10),
      "No breaks or vacation until 18:45.");
  add("a hold whose schedule was deleted", document({}), {hold("gone", june(1, 9), june(1, 22))}, june(1, 10),
      "No breaks or vacation until 22:00.");
  add("a hold that has ended", document({}), {hold("gone", june(1, 9), june(1, 10))}, june(1, 10),
      std::nullopt);
  add("the latest hard end is named", document({hard}), {hold("other", june(1, 8), june(1, 19, 5))},
      june(1, 10), "No breaks or vacation until 19:05.");
  add("a hard window that blocks a missing list", document({schedule("x", VariroMode::hard, 540, 600, "gone")}),
      {}, june(1, 9, 30), "No breaks or vacation until 10:00.");
  add("an overnight hard window from the evening before",
      document({schedule("night", VariroMode::hard, 1320, 375)}), {}, june(2, 1),
      "No breaks or vacation until 6:15.");

  AppData deepWork = document({});
  deepWork.focusSessions = {focus(june(1, 9))};
  add("deep work", deepWork, {}, june(1, 10), kBlocked);
  add("deep work past its four hours", deepWork, {}, june(1, 13, 1), std::nullopt);

  AppData paused = deepWork;
  paused.focusSessions[0].pausedAt = june(1, 9, 30);
  add("a paused focus session", paused, {}, june(1, 10), std::nullopt);

  AppData ended = deepWork;
  ended.focusSessions[0].endedAt = june(1, 9, 30);
  add("an ended focus session", ended, {}, june(1, 10), std::nullopt);

  AppData deepWorkOnBreak = deepWork;
  deepWorkOnBreak.variro.currentBreak = VariroBreak{june(1, 10), june(1, 10, 5)};
  add("deep work lifted by a break", deepWorkOnBreak, {}, june(1, 10, 1), std::nullopt);

  // Clocks move forward at 2:00 on 29 March: a hard window 1:00–3:30 lasts 90 minutes.
  AppData spring = document({schedule("early", VariroMode::hard, 60, 210)});
  add("spring: before the gap", spring, {}, berlinAt(3, 29, 1, 30), "No breaks or vacation until 3:30.");
  add("spring: after the gap", spring, {}, berlinAt(3, 29, 3, 15), "No breaks or vacation until 3:30.");
  // Clocks move back at 3:00 on 25 October: a window ending at 2:30 ends at the first 2:30.
  AppData autumn = document({schedule("late", VariroMode::hard, 0, 150)});
  add("autumn: the first 2:15", autumn, {}, berlinAt(10, 25, 2, 15), "No breaks or vacation until 2:30.");
  add("autumn: the second 2:15", autumn, {}, berlinAt(10, 25, 2, 15) + 3600, std::nullopt);

  for (const auto& c : cases) {
    EXPECT_EQ(guard(c.data, c.holds, c.now), c.refusal) << c.what;
  }
}

TEST(ScheduleChangeTest, RefusalIsTheSharedRefusalKind) {
  AppData data = document({schedule("soft", VariroMode::soft, 540, 1020)});
  try {
    Variroing::checkScheduleChange(data, {}, june(1, 10), berlin());
    FAIL() << "accepted while a block is in force";
  } catch (const kova::Refusal& r) {
    EXPECT_NE(dynamic_cast<const Variroing::Refusal*>(&r), nullptr);
    EXPECT_EQ(std::string(r.what()), kBlocked);
  }
}

TEST(ScheduleChangeTest, TheClockIsThatOfTheCalendarPassedIn) {
  // Windows are placed, and their ends written, in the calendar passed in: at 10:00 UTC a UTC
  // window 9:00–17:30 is in force and ends at "17:30"; a hold ending at 20:00 in Berlin summer
  // time ends at "18:00" UTC.
  AppData data = document({schedule("hard", VariroMode::hard, 540, 1050)});
  Date now = june(1, 12);  // 10:00 UTC
  try {
    Variroing::checkScheduleChange(data, {}, now, Calendar::utc());
    FAIL();
  } catch (const Variroing::Refusal& r) {
    EXPECT_EQ(r.message(), "No breaks or vacation until 17:30.");
  }
  std::vector<VariroHold> holds{hold("h", june(1, 9), june(1, 20))};  // 18:00 UTC
  try {
    Variroing::checkScheduleChange(document({}), holds, now, Calendar::utc());
    FAIL();
  } catch (const Variroing::Refusal& r) {
    EXPECT_EQ(r.message(), "No breaks or vacation until 18:00.");
  }
}

}  // namespace
}  // namespace kova
