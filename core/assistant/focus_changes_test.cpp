/*
 * Checks pausing, resuming and logging of focus sessions, and the search for a free slot when no
 * start is given. The fixture holds one task and a clock at 9:25 on 25 December 2026; its tests
 * send changes through inherited helpers that work on the shared `data` and `now`, so a step sees
 * the sessions earlier steps left. The FreeSlot tests call the search directly on documents of
 * their own, and the last test brings its own clock and ids.
 */
#include "core/assistant/focus_changes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/daily_changes_test_support.h"
#include "core/daily/focusing.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::berlin;
using testing::countedID;
using testing::focus;

class FocusChangesTest : public testing::DailyChangeTest {
 protected:
  FocusChangesTest() {
    now = at(2026, 12, 25, 9, 25);
    data.tasks = {testing::dayTask("t1", "Essay", "2026-12-25", 1)};
  }

  // No `date` means today, and no `start` lets the change look for a free slot; a start counts
  // minutes from the beginning of the day, so 540 is 9:00. Nothing is checked here, so that bad
  // values reach the code under test. Without a task the caller has to set a title.
  static C::LogFocus work(int64_t minutes, std::optional<std::string> date, std::optional<int64_t> start,
                          std::optional<std::string> task = "t1") {
    FocusLog log;
    log.task = std::move(task);
    log.minutes = minutes;
    log.date = std::move(date);
    log.start = start;
    return C::LogFocus{log};
  }
  // Relies on a new session being appended at the end, and needs at least one session. The
  // reference is good only until the list grows again.
  const FocusSession& logged() const { return data.focusSessions.back(); }
};

TEST_F(FocusChangesTest, PauseAndResume) {
  expectRefused(C::PauseFocus{}, "No focus session is on.");
  expectRefused(C::ResumeFocus{}, "No focus session is on.");

  // Open since 9:00 with the clock at 9:25, hence the 25m told below; a missing length means the
  // session is still on.
  data.focusSessions = {focus("s1", "t1", "Essay", "2026-12-25", at(2026, 12, 25, 9, 0), std::nullopt)};
  expectRefused(C::ResumeFocus{}, "The session on \"Essay\" is running, not paused.");
  EXPECT_EQ(apply(C::PauseFocus{}), ChangeOutcome::made("Paused the session on \"Essay\" at 25m."));
  EXPECT_EQ(data.focusSessions[0].pausedAt, now);
  EXPECT_EQ(data.focusSessions[0].modifiedAt, now);
  expectRefused(C::PauseFocus{}, "The session on \"Essay\" is paused already.");

  // Dates count in seconds: resuming two minutes later clears the pause mark and moves the 120 s
  // into pausedSeconds.
  now += 120;
  EXPECT_EQ(apply(C::ResumeFocus{}), ChangeOutcome(true, "Focus is on again: \"Essay\".", std::nullopt, false, true));
  EXPECT_EQ(data.focusSessions[0].pausedAt, std::nullopt);
  EXPECT_EQ(data.focusSessions[0].pausedSeconds, 120);
  EXPECT_EQ(data.focusSessions[0].modifiedAt, now);
}

TEST_F(FocusChangesTest, PauseCountsWorkedTime) {
  // The later of two open sessions is the running one; under 30 s reads 0m.
  data.focusSessions = {focus("s1", "t1", "Essay", "2026-12-25", at(2026, 12, 25, 8, 0), std::nullopt),
                        focus("s2", std::nullopt, "Mail", "2026-12-25", now - 20, std::nullopt)};
  EXPECT_EQ(apply(C::PauseFocus{}).message, "Paused the session on \"Mail\" at 0m.");
  // Both sessions are open, so a pause that took the first in the list would show here.
  EXPECT_EQ(data.focusSessions[0].pausedAt, std::nullopt);

  // In rounds of 25 and 5 minutes, 40 minutes in: 35 minutes of work.
  data.focusSessions = {focus("s3", "t1", "Essay", "2026-12-25", now - 40 * 60, std::nullopt)};
  // 25 minutes of work, a break of 5, then 10 minutes of the next round.
  data.focusSessions[0].pomodoro = Pomodoro::fromMinutes(25, 5);
  EXPECT_EQ(apply(C::PauseFocus{}).message, "Paused the session on \"Essay\" at 35m.");
}

TEST_F(FocusChangesTest, LogFocusRefusalsInOrder) {
  data.focusSessions = {focus("s1", "t1", "Essay", "2026-12-24", at(2026, 12, 24, 9, 0), 60.0),
                        focus("s2", std::nullopt, "Mail", "2026-12-25", at(2026, 12, 25, 9, 0), std::nullopt)};
  FocusLog untitled;
  untitled.title = " \n";
  untitled.minutes = 30;
  untitled.start = 60;
  struct Case {
    C::LogFocus change;
    std::string message;
  };
  // Counting back 45 days reaches 10 November, so the 9th is one too many. The 12 hours also
  // exceed the longest length, but the slot is looked for first and its refusal wins. 9:00 to 9:30
  // today would overlap "Mail" as well, so the check against the clock comes before the one for
  // overlaps. A start of 520 is 8:40: it ends at 9:10, before now, and so gets as far as the
  // overlap.
  const std::vector<Case> cases{
      {work(30, "2026-11-9", 60), "\"2026-11-9\" is not a date."},
      {work(30, "2026-12-26", 60), "2026-12-26 has not happened yet."},
      {work(30, "2026-11-09", 60), "2026-11-09 is more than 45 days back."},
      {work(720, "2026-12-20", std::nullopt),
       "There is no free time left on that day for 12h. Say when the work started."},
      {work(0, "2026-12-24", 60), "Work that is logged lasts between 1 minute and 10 hours."},
      {work(601, "2026-12-24", 60), "Work that is logged lasts between 1 minute and 10 hours."},
      {work(30, "2026-12-24", 60, "t9"), "There is no task \"t9\"."},
      {C::LogFocus{untitled}, "Say what the work was on."},
      {work(30, std::nullopt, 540), "That would end at 9:30, which has not come yet. Say when it started."},
      {work(30, "2026-12-24", 540),
       "That overlaps the session on \"Essay\", 9:00 to 10:00. Say when the work started, so that the two do not "
       "overlap."},
      {work(30, std::nullopt, 520),
       "That overlaps the session on \"Mail\", 9:00 to now. Say when the work started, so that the two do not "
       "overlap."},
  };
  // The 12 hours find no room beside a session from 10:00 to 14:00.
  data.focusSessions.push_back(focus("s3", std::nullopt, "Plan", "2026-12-20", at(2026, 12, 20, 10, 0), 240.0));
  for (const Case& c : cases) expectRefused(c.change, c.message);
}

TEST_F(FocusChangesTest, LogFocusOnADay) {
  now = at(2026, 12, 25, 10, 0);
  EXPECT_EQ(made(work(45, "2026-12-24", 540)),
            "Logged 45m on \"Essay\" for yesterday, 9:00 to 9:45. Its id is " + countedID(1) + ".");
  // The whole session is compared, so fields not set here have to stay at their defaults. The
  // title comes from the task, since the log names none.
  FocusSession expected;
  expected.id = countedID(1);
  expected.taskID = "t1";
  expected.title = "Essay";
  expected.day = "2026-12-24";
  expected.startedAt = at(2026, 12, 24, 9, 0);
  expected.endedAt = at(2026, 12, 24, 9, 45);
  expected.modifiedAt = now;
  EXPECT_EQ(logged(), expected);

  // The window's first day is allowed; a title without a task; a note cleaned as notes are.
  C::LogFocus titled = work(90, "2026-11-10", std::nullopt, std::nullopt);
  titled.log.title = " Reading\n";
  // Each line is trimmed and the blank one dropped. With no start and nothing else on 10 November,
  // the 90 minutes begin at noon.
  titled.log.note = "  two\n\n lines ";
  EXPECT_EQ(made(titled),
            "Logged 1h 30m on \"Reading\" for Tue 10 Nov, 12:00 to 13:30. Its id is " + countedID(2) + ".");
  EXPECT_EQ(logged().taskID, std::nullopt);
  EXPECT_EQ(logged().note, "two\nlines");
  EXPECT_EQ(logged().modifiedAt, now);

  // A note of nothing but white space is kept as no note at all.
  C::LogFocus blank = work(30, "2026-12-23", std::nullopt);
  blank.log.note = " \n \n";
  EXPECT_TRUE(apply(blank).applied);
  EXPECT_EQ(logged().note, std::nullopt);
}

TEST_F(FocusChangesTest, LogFocusTodayEndsNowOrBeforeTheLastSession) {
  now = at(2026, 12, 25, 10, 0);
  // Takes 9:20 to 9:50. Thirty minutes ending now would start at 9:30, inside it, so they move to
  // end at 9:20; ten minutes fit exactly between 9:50 and now.
  data.focusSessions = {focus("s1", "t1", "Essay", "2026-12-25", at(2026, 12, 25, 9, 20), 30.0)};
  EXPECT_EQ(made(work(30, std::nullopt, std::nullopt)),
            "Logged 30m on \"Essay\" for today, 8:50 to 9:20. Its id is " + countedID(1) + ".");
  EXPECT_EQ(made(work(10, "2026-12-25", std::nullopt)),
            "Logged 10m on \"Essay\" for today, 9:50 to 10:00. Its id is " + countedID(2) + ".");
}

struct SlotCase {
  const char* name;
  bool today;
  std::vector<std::pair<int, int>> spans;  // minutes after midnight of the day, start and end
  double minutes;
  std::optional<int> start;  // minutes after midnight of the day
};

TEST(FreeSlot, Placements) {
  const Date day = at(2026, 12, 20);
  const Date now = at(2026, 12, 20, 18, 0);  // for the cases of today
  // On another day the slot starts at noon and moves to the end of a session it overlaps: beside
  // 800-900 and 690-780, 720 goes to 780 and then to 900. If it would run past 1440 it is sought
  // backwards: 600 minutes from 900 would end at 1500, so they end at 660 and start at 60. Today
  // the slot first ends now, at 1080, and moves only back: 1050 overlaps 1040-1070 and becomes
  // 1010.
  const std::vector<SlotCase> cases{
      {"empty day: noon", false, {}, 60, 720},
      {"past a session over noon", false, {{690, 780}}, 60, 780},
      {"the first overlapping session in list order moves it", false, {{800, 900}, {690, 780}}, 60, 900},
      {"touching spans do not overlap", false, {{780, 840}, {600, 720}}, 60, 720},
      {"past midnight: back from noon", false, {{660, 900}}, 600, 60},
      {"no room either way", false, {{600, 840}}, 720, std::nullopt},
      {"today: ends now", true, {}, 30, 1050},
      {"today: before the session that ended", true, {{1040, 1070}}, 30, 1010},
      {"today: would start before the day", true, {{30, 1080}}, 60, std::nullopt},
  };
  for (const SlotCase& c : cases) {
    AppData data;
    for (const auto& [from, to] : c.spans) {
      data.focusSessions.push_back(
          focus("s", std::nullopt, "Work", "2026-12-20", day + from * 60.0, static_cast<double>(to - from)));
    }
    const std::optional<Date> slot = Changes::freeSlot(day, c.today, data, now, c.minutes * 60);
    const std::optional<Date> expected = c.start ? std::optional<Date>(day + *c.start * 60.0) : std::nullopt;
    EXPECT_EQ(slot, expected) << c.name;
  }
}

TEST(FreeSlot, ARunningSessionBlocksItsStartToNowOnAnyDay) {
  const Date day = at(2026, 12, 20);
  AppData data;
  // Open since 20:00 the day before: the whole of today up to now is taken.
  data.focusSessions = {focus("s", std::nullopt, "Work", "2026-12-19", at(2026, 12, 19, 20, 0), std::nullopt)};
  EXPECT_EQ(Changes::freeSlot(day, true, data, at(2026, 12, 20, 9, 0), 1800), std::nullopt);
  // On an earlier day it leaves the noon slot alone ...
  EXPECT_EQ(Changes::freeSlot(at(2026, 12, 18), false, data, at(2026, 12, 20, 9, 0), 1800), at(2026, 12, 18, 12, 0));
  // ... and an open session of today starting at 8:00 moves today's work before it.
  data.focusSessions = {focus("s", std::nullopt, "Work", "2026-12-20", at(2026, 12, 20, 8, 0), std::nullopt)};
  // 9:30 to 10:00 lies inside the open session, so the half hour ends at 8:00 instead.
  EXPECT_EQ(Changes::freeSlot(day, true, data, at(2026, 12, 20, 10, 0), 1800), at(2026, 12, 20, 7, 30));
}

TEST(FocusChangesClock, AStartIsSecondsAfterTheDaysStartOnADayTheClocksGoBack) {
  // Not passed on, but it has to live through the call for the id to be the counted one.
  testing::CountingIDs ids;
  AppData data;
  FocusLog log;
  log.title = "Reading";
  log.minutes = 60;
  log.date = "2026-10-25";
  log.start = 540;
  const ChangeOutcome outcome = Changes::apply(C::LogFocus{log}, std::nullopt, data, at(2026, 10, 26, 10, 0), berlin());
  // 540 minutes after the first moment of a 25-hour day is 8:00 on the wall.
  EXPECT_EQ(outcome.message, "Logged 1h on \"Reading\" for yesterday, 8:00 to 9:00. Its id is " + countedID(1) + ".");
  // Midnight is still on summer time, so adding elapsed seconds lands one hour before 9:00 on the
  // wall.
  EXPECT_EQ(data.focusSessions.back().startedAt, at(2026, 10, 25) + 540 * 60);
}

}  // namespace
}  // namespace kova
