/*
 * Each test builds a record by hand, passes it to a builder and compares the JSON with the tree
 * expected. The calls use the overloads without an arena, which run the arena ones inside, so both
 * are exercised. The cases turn on which keys appear for which record and on how minutes are
 * rounded. Times are fixed moments in the Berlin calendar, and the focus sessions are placed
 * relative to one fixed `now`, so the results don't depend on when the tests run.
 */
#include "core/assistant/snapshot_records.h"

#include <gtest/gtest.h>

#include "core/assistant/snapshot_test_support.h"
#include "core/daily/daily_test_support.h"

namespace kova::Snapshot {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;
using testing::at;
using testing::berlin;

// The title is "Write" for each task, while the rows "Read" and "Plan" have titles of their own;
// their expected entries show that the row's title is the one written.
DayTask dayTask(std::string id, std::string day) {
  DayTask t;
  t.id = std::move(id), t.title = "Write", t.day = std::move(day);
  return t;
}

TEST(SnapshotTaskRow, KeysFollowTheRow) {
  // `what` names the case in the failure message, since all the cases share one expectation in a
  // loop.
  struct Case {
    const char* what;
    TaskRow row;
    json expected;
  };
  // The four flags at the end stand for done, running, paused and carried, in this order.
  TaskRow notion{"notion", std::nullopt, "Notion", 20, true, false, false, false};
  // The minutes test the rounding: 0.49 becomes 0 and 0.5 becomes 1. The 12.5 below becomes 13,
  // where rounding halves to the even number would give 12.
  TaskRow carried{"t1", dayTask("t1", "2026-03-02"), "Write", 0.49, false, false, false, true};
  TaskRow running{"t2", dayTask("t2", "2026-03-04"), "Read", 0.5, false, true, false, false};
  TaskRow paused{"t3", dayTask("t3", "2026-03-04"), "Plan", 12.5, false, true, true, false};
  // This row has an id but no task. The entry takes "id" from the task, so none is expected here.
  TaskRow work{"work:title:Email", std::nullopt, "Email", 7, false, false, false, false};
  const Case cases[] = {
      {"Notion row", notion, {{"title", "Notion"}, {"spent_minutes", 20}, {"done", true}, {"from_notion", true}}},
      {"carried, not in focus", carried,
       {{"title", "Write"}, {"spent_minutes", 0}, {"done", false}, {"id", "t1"}, {"carried_over_from", "2026-03-02"}}},
      {"running", running,
       {{"title", "Read"}, {"spent_minutes", 1}, {"done", false}, {"id", "t2"}, {"in_focus", "running"}}},
      {"paused", paused,
       {{"title", "Plan"}, {"spent_minutes", 13}, {"done", false}, {"id", "t3"}, {"in_focus", "paused"}}},
      {"work on no task", work, {{"title", "Email"}, {"spent_minutes", 7}, {"done", false}}},
  };
  for (const Case& c : cases) EXPECT_TRUE(sameTree(taskRow(c.row), c.expected)) << c.what;
}

TEST(SnapshotMeal, TimeOfDayInTheCalendarAndNoteOnlyWhenWritten) {
  // In early March Berlin is on winter time, one hour ahead of UTC, which gives the two clock
  // texts for this one moment.
  Meal meal{"m1", "2026-03-04", at(2026, 3, 4, 7, 5), "Oats", "", 420, 18, 60, 9, Date(0)};
  EXPECT_TRUE(sameTree(Snapshot::meal(meal, berlin()), {{"id", "m1"},
                                                        {"date", "2026-03-04"},
                                                        {"time", "7:05"},
                                                        {"name", "Oats"},
                                                        {"calories", 420},
                                                        {"protein_g", 18},
                                                        {"carbs_g", 60},
                                                        {"fat_g", 9}}));
  meal.note = "with honey";
  // 07:05 in Berlin is 6:05 in UTC: the hour comes from the calendar given.
  json utc = Snapshot::meal(meal, Calendar::utc());
  EXPECT_EQ(utc["time"], "6:05");
  EXPECT_EQ(utc["note"], "with honey");
}

TEST(SnapshotFavoriteMeal, SixKeys) {
  // The date at the end has no counterpart in the entry.
  FavoriteMeal fav{"f1", "Skyr bowl", 310, 30, 35, 4, Date(0)};
  EXPECT_TRUE(sameTree(favoriteMeal(fav), {{"id", "f1"},
                                           {"name", "Skyr bowl"},
                                           {"calories", 310},
                                           {"protein_g", 30},
                                           {"carbs_g", 35},
                                           {"fat_g", 4}}));
}

// The focus tests share a `now` of 10:00 in Berlin and count back from it in seconds, so a start
// at `now - 3600` is 9:00.
class SnapshotFocusSession : public ::testing::Test {
 protected:
  Date now = at(2026, 3, 4, 10, 0);
  Formatter formatter{berlin()};

  // As returned, the session is open and running; a test adds the pause, end, note, task or
  // pomodoro that it is about.
  FocusSession session(Date startedAt) {
    FocusSession s;
    s.id = "f1", s.title = "Reading", s.day = "2026-03-04", s.startedAt = startedAt, s.modifiedAt = startedAt;
    return s;
  }
};

TEST_F(SnapshotFocusSession, RunningPomodoroInItsSecondWorkPart) {
  // 25/5 rounds: the second work part runs from 30 to 55 minutes; 4 min 10 s remain of it.
  FocusSession s = session(now - (3300 - 250));
  s.taskID = "t1";
  s.note = "";
  // The lengths are given in seconds. The session started 3050 seconds ago: 1500 of work, 300 of
  // rest and 1250 of the second work part. That makes 2750 seconds worked, or 46 minutes rounded,
  // and leaves 1500 - 1250 = 250 seconds, shown as 5 minutes.
  s.pomodoro = Pomodoro(1500, 300);
  EXPECT_TRUE(sameTree(focusSession(s, formatter, now),
                       {{"id", "f1"},
                        {"date", "2026-03-04"},
                        {"title", "Reading"},
                        {"started_at", "2026-03-04T09:09:10+01:00"},
                        {"minutes", 46},  // 25 + 20 min 50 s worked, the rest left out
                        {"task_id", "t1"},
                        {"state", "running"},
                        {"pomodoro", {{"work_minutes", 25}, {"rest_minutes", 5}, {"round", 2}, {"now", "work"},
                                      {"minutes_left", 5}}}}));
}

TEST_F(SnapshotFocusSession, PausedSessionCountsToItsPause) {
  FocusSession s = session(now - 3600);
  // Of the 3600 seconds since the start, the last 600 belong to the present pause and 300 to
  // earlier ones: 3600 - 600 - 300 = 2700 seconds, or 45 minutes.
  s.pausedAt = now - 600;
  s.pausedSeconds = 300;
  s.note = "Chapter 3";
  EXPECT_TRUE(sameTree(focusSession(s, formatter, now), {{"id", "f1"},
                                                          {"date", "2026-03-04"},
                                                          {"title", "Reading"},
                                                          {"started_at", "2026-03-04T09:00:00+01:00"},
                                                          {"minutes", 45},
                                                          {"state", "paused"},
                                                          {"note", "Chapter 3"}}));
}

TEST_F(SnapshotFocusSession, FinishedPomodoroShowsOnlyItsLengthsAsLastChanged) {
  FocusSession s = session(now - 7200);
  s.endedAt = now - 3600;
  // Re-timed to 50/10 at the end of the first rest.
  s.pomodoro = Pomodoro::raw(1500, 300, std::vector<Pomodoro::Turn>{{1800, 2, false, 1500, 3000, 600}});
  // The change takes effect 1800 seconds in, after 1500 of work and 300 of rest. The other 1800
  // seconds of the hour fall within the new work part of 3000, so 3300 seconds count as work. The
  // hour between the end and `now` adds nothing.
  EXPECT_TRUE(sameTree(focusSession(s, formatter, now), {{"id", "f1"},
                                                          {"date", "2026-03-04"},
                                                          {"title", "Reading"},
                                                          {"started_at", "2026-03-04T08:00:00+01:00"},
                                                          {"minutes", 55},  // 25 + 30 of work in the hour
                                                          {"ended_at", "2026-03-04T09:00:00+01:00"},
                                                          {"pomodoro", {{"work_minutes", 50}, {"rest_minutes", 10}}}}));
}

}  // namespace
}  // namespace kova::Snapshot
