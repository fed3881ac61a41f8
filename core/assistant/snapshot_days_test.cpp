/*
 * Pins the JSON entry the assistant gets for one day, from a fully filled day down to a quiet one,
 * and the status values behind it. The whole-entry cases fill an `AppData` by hand and pass it
 * through `entryOf`, which builds a day index, turns it into a status and writes the entry from
 * both. The status cases call `dayStatus` directly, with an index made by hand or left empty, and
 * the last case calls `addPlan` alone. Times are read in the Berlin calendar throughout, so day
 * keys and clock times agree.
 */
#include "core/assistant/snapshot_days.h"

#include <gtest/gtest.h>

#include "core/assistant/snapshot_test_support.h"
#include "core/daily/daily_test_support.h"
#include "core/model/day_key.h"

namespace kova::Snapshot {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;
using testing::at;
using testing::berlin;

const std::string kWednesday = "2026-03-04";

// The day is passed apart from the start, and nothing here checks that they agree. An `end` of
// nullopt leaves the session open. The id is made from the start, so two sessions with the same
// start would share it.
FocusSession focus(std::string title, std::string day, Date start, std::optional<Date> end) {
  FocusSession s;
  s.id = "f" + std::to_string(start.sinceReference);
  s.title = std::move(title), s.day = std::move(day), s.startedAt = start, s.endedAt = end, s.modifiedAt = start;
  return s;
}

// The index is built anew on every call, so a case may change `data` between two calls and the
// second entry shows the change.
json entryOf(const std::string& key, const AppData& data, Date now) {
  DayIndex index = Goals::dayIndex(data, now, berlin());
  return day(dayStatus(key, data, index, berlin()), data, Nutrition::totalsByDay(data), now, berlin());
}

TEST(SnapshotDay, AFullDay) {
  AppData data;
  Date nine = at(2026, 3, 4, 9, 0);
  // Two Reading sessions of 45.4 and 30.3 minutes around an Email one of 10, and one on another day.
  data.focusSessions = {focus("Reading", kWednesday, nine, nine + 2724),
                        focus("Email", kWednesday, nine + 3000, nine + 3600),
                        focus("Reading", kWednesday, nine + 4000, nine + 5818),
                        focus("Reading", "2026-03-03", nine - 86400, nine - 86400 + 600)};
  WorkoutSession upper;
  upper.id = "A0000000-0000-4000-8000-000000000001", upper.name = "Upper A";
  upper.startedAt = at(2026, 3, 4, 18, 0), upper.finishedAt = at(2026, 3, 4, 19, 0);
  WorkoutSession other = upper;
  other.name = "Lower A", other.startedAt = at(2026, 3, 3, 18, 0), other.finishedAt = at(2026, 3, 3, 19, 0);
  data.sessions = {other, upper};
  data.meals = {Meal{"m1", kWednesday, at(2026, 3, 4, 12, 30), "Rice", "", 500, 30, 50, 20, Date(0)}};
  // What the entry makes of these numbers: retention 0.876 reads 88 percent, 150 study seconds are
  // 2.5 minutes and read 3, 81.25 kg reads 81.3, 425 minutes asleep are 7.08 hours and read 7.1,
  // and a bedtime of 1330 minutes is 22:10.
  DayRecord& record = data.days[kWednesday];
  record.deepWorkMinutes = 20;
  record.cards = 40, record.retention = 0.876, record.studySeconds = 150;
  record.bodyWeight = 81.25, record.asleepMinutes = 425, record.bedtimeMinutes = 1330;
  // The plan names no sleep time, so "planned" has no "sleep_by" and the bedtime goal is the
  // default 22:00. The bedtime of 22:10 lies within the quarter hour allowed after it, which
  // confirms the sleep goal.
  record.plan = DayPlan{120, false, std::nullopt, at(2026, 3, 4, 7, 0)};

  // Done 75.7 + 10 minutes of focus and 20 from Notion against 120: (105.7 / 120 + 1) / 2.
  EXPECT_TRUE(sameTree(entryOf(kWednesday, data, at(2026, 3, 4, 20, 0)),
                       {{"date", kWednesday},
                        {"goal_level_percent", 94},
                        {"goal_reached", false},
                        {"deep_work_minutes", 106},
                        {"deep_work_goal_minutes", 120},
                        {"training_planned", false},
                        {"training_sessions", 1},
                        {"sleep_goal_confirmed", true},
                        {"weekday", "Wednesday"},
                        {"bedtime_goal", "22:00"},
                        {"planned", {{"deep_work_minutes", 120}, {"training", false}}},
                        {"workouts", {"Upper A"}},
                        {"deep_work_by_task", {{{"title", "Reading"}, {"minutes", 76}}, {{"title", "Email"}, {"minutes", 10}}}},
                        {"deep_work_from_notion_minutes", 20},
                        {"nutrition", {{"calories", 500}, {"protein_g", 30}, {"carbs_g", 50}, {"fat_g", 20}, {"meals", 1}}},
                        {"flashcards_reviewed", 40},
                        {"flashcard_retention_percent", 88},
                        {"flashcard_minutes", 3},
                        {"body_weight_kg", 81.3},
                        {"asleep_hours", 7.1},
                        {"bedtime", "22:10"}}));

  // Read from the lists gathered once, every day gives the same entry as read from the document.
  const Date now = at(2026, 3, 4, 20, 0);
  const DayIndex index = Goals::dayIndex(data, now, berlin());
  const DayLists lists = DayLists::of(data, berlin());
  for (const std::string& key : {kWednesday, std::string("2026-03-03"), std::string("2026-03-02")}) {
    EXPECT_TRUE(sameTree(day(dayStatus(key, data, index, berlin()), data, Nutrition::totalsByDay(data), now, berlin(), lists),
                         entryOf(key, data, now)))
        << key;
  }

  // Gathered from a day on: the days from it on read the same, the days before it read none.
  std::vector<std::string> sessionDays;
  // One key per session, at the session's own position in `data.sessions`: 2026-03-03, then
  // 2026-03-04. A different order would put workouts under the wrong day.
  for (const WorkoutSession& session : data.sessions) sessionDays.push_back(DayKey::key(session.startedAt, berlin()));
  const DayLists since = DayLists::of(data, sessionDays, kWednesday);
  EXPECT_EQ(since.sessions.count("2026-03-03"), 0u);
  EXPECT_EQ(since.focusSessions.count("2026-03-03"), 0u);
  EXPECT_EQ(since.sessions.at(kWednesday), lists.sessions.at(kWednesday));
  EXPECT_EQ(since.focusSessions.at(kWednesday), lists.focusSessions.at(kWednesday));
  EXPECT_EQ(DayLists::of(data, sessionDays).sessions, lists.sessions);
}

TEST(SnapshotDay, AQuietDayLeavesEveryOptionalKeyOut) {
  AppData data;
  DayRecord& record = data.days["2026-03-07"];
  // Cards of 0 hide the retention and study time; a plan with only a stamp plans nothing.
  record.cards = 0, record.retention = 0.5, record.studySeconds = 100;
  record.bodyWeight = 80.0;
  record.plan = DayPlan{std::nullopt, std::nullopt, std::nullopt, at(2026, 3, 7, 7, 0)};
  EXPECT_TRUE(sameTree(entryOf("2026-03-07", data, at(2026, 3, 7, 20, 0)),
                       {{"date", "2026-03-07"},
                        {"goal_level_percent", 0},
                        {"goal_reached", false},
                        {"deep_work_minutes", 0},
                        {"deep_work_goal_minutes", 180},
                        {"training_planned", false},
                        {"training_sessions", 0},
                        {"sleep_goal_confirmed", false},
                        {"weekday", "Saturday"},
                        {"bedtime_goal", "22:00"},
                        {"body_weight_kg", 80.0}}));  // a whole weight stays a real

  // Replaces the record in place, which also drops the weight and the old plan. Twelve cards now
  // count as reviewed, while a study time of 0 and a missing retention leave their keys out rather
  // than write a zero. A planned `false` is still a plan and is written.
  record = DayRecord{};
  record.cards = 12, record.studySeconds = 0;
  record.plan = DayPlan{std::nullopt, false, std::nullopt, std::nullopt};
  json entry = entryOf("2026-03-07", data, at(2026, 3, 7, 20, 0));
  EXPECT_EQ(entry["flashcards_reviewed"], 12);
  EXPECT_FALSE(entry.contains("flashcard_retention_percent"));
  EXPECT_FALSE(entry.contains("flashcard_minutes"));
  EXPECT_TRUE(sameTree(entry["planned"], {{"training", false}}));
}

TEST(SnapshotDay, OpenSessionsCountToTheirPauseOrNowAndRestsAreLeftOut) {
  AppData data;
  Date now = at(2026, 3, 4, 10, 0);
  FocusSession paused = focus("Paused", kWednesday, now - 3600, std::nullopt);
  paused.pausedAt = now - 2400;
  FocusSession fresh = focus("Fresh", kWednesday, now, std::nullopt);
  FocusSession pomodoro = focus("Rounds", kWednesday, now - 10800, now - 10800 + 2400);
  pomodoro.pomodoro = Pomodoro(1500, 300);  // 40 minutes: 25 of work, 5 of rest, 10 of work
  FocusSession open = focus("Open", kWednesday, now - 600, std::nullopt);
  data.focusSessions = {paused, fresh, pomodoro, open};
  // The tasks come in stored order. By start or by minutes, Rounds would lead, with its start at
  // 7:00 and its 35 minutes. A session that starts at `now` is still listed, with 0 minutes.
  EXPECT_TRUE(sameTree(entryOf(kWednesday, data, now)["deep_work_by_task"],
                       {{{"title", "Paused"}, {"minutes", 20}},
                        {{"title", "Fresh"}, {"minutes", 0}},
                        {{"title", "Rounds"}, {"minutes", 35}},
                        {{"title", "Open"}, {"minutes", 10}}}));
}

TEST(SnapshotDay, GoalReachedExactlyAtOneHundredPercent) {
  AppData data;
  Date now = at(2026, 3, 4, 20, 0);
  WorkoutSession workout;
  workout.id = "A0000000-0000-4000-8000-000000000001", workout.name = "Upper A";
  workout.startedAt = at(2026, 3, 4, 18, 0), workout.finishedAt = at(2026, 3, 4, 19, 0);
  data.sessions = {workout};
  data.days[kWednesday].plan = DayPlan{60, std::nullopt, std::nullopt, std::nullopt};
  // The workout fills its half of the level. 3600 seconds are 60 of 60 minutes, a level of exactly
  // 1. 3594 seconds are 59.9 minutes, giving (0.9983 + 1) / 2 = 0.9992, which is cut to 99 rather
  // than rounded to 100, so the percent agrees with "goal_reached".
  for (auto [seconds, percent] : {std::pair{3600.0, 100}, std::pair{3594.0, 99}}) {
    data.focusSessions = {focus("Work", kWednesday, at(2026, 3, 4, 9, 0), at(2026, 3, 4, 9, 0) + seconds)};
    json entry = entryOf(kWednesday, data, now);
    EXPECT_EQ(entry["goal_level_percent"], percent) << seconds;
    EXPECT_EQ(entry["goal_reached"], percent == 100) << seconds;
  }
}

TEST(SnapshotDayStatus, SleepConfirmedUpToAQuarterHourAfterTheSleepByTime) {
  struct Case {
    int64_t sleepBy;
    std::optional<double> bedtime;
    bool marked;
    bool confirmed;
  };
  // Both times are minutes from midnight, and a bedtime past midnight runs on beyond 1440. A
  // sleep-by time below 900 counts as the next morning: 30 becomes 1470, so 1480 is in time and
  // 1490 is not. At the edge, 899 becomes 2339 and allows up to 2354, while 900 stays on the day
  // and allows 915. A mark confirms without a bedtime, and also against a late one such as 1500
  // for 1320.
  const Case cases[] = {
      {1380, 1390, false, true},    {1380, 1395, false, true},     {1380, 1395.5, false, false},
      {30, 1480, false, true},      {30, 1490, false, false},      {900, 915, false, true},
      {899, 2354, false, true},     {899, 2355, false, false},     {1320, std::nullopt, true, true},
      {1320, std::nullopt, false, false}, {1320, 1500, true, true},
  };
  for (const Case& c : cases) {
    AppData data;
    DayRecord& record = data.days[kWednesday];
    record.plan = DayPlan{std::nullopt, std::nullopt, c.sleepBy, std::nullopt};
    record.bedtimeMinutes = c.bedtime;
    record.sleepConfirmed = c.marked;
    DayStatus status = dayStatus(kWednesday, data, DayIndex{}, berlin());
    EXPECT_EQ(status.sleepConfirmed, c.confirmed) << c.sleepBy << " " << c.bedtime.value_or(-1);
    EXPECT_EQ(status.bedtimeGoal, c.sleepBy);
  }
}

TEST(SnapshotDayStatus, DeepWorkAndWorkoutsFromTheIndex) {
  AppData data;
  data.days[kWednesday].deepWorkMinutes = 10;
  DayIndex index;
  // 3000 seconds are 50 minutes, and the record's own 10 make 60; the 600 seconds of the day
  // before must not count. `data` holds no sessions, so the minutes and the two workouts have to
  // come from this index.
  index.focusSeconds = {{kWednesday, 3000}, {"2026-03-03", 600}};
  index.workouts = {{kWednesday, 2}};
  DayStatus status = dayStatus(kWednesday, data, index, berlin());
  EXPECT_DOUBLE_EQ(status.deepWorkMinutes, 60);
  EXPECT_EQ(status.sessions, 2);
  EXPECT_EQ(status.deepWorkGoal, 180);
  EXPECT_TRUE(status.trainingPlanned);  // Wednesday is a default training day
  EXPECT_EQ(dayStatus("2026-03-05", data, index, berlin()).sessions, 0);
}

TEST(SnapshotAddPlan, WeekdayOnlyForAKeyThatReadsAsADate) {
  AppData data;
  DayStatus status;
  status.bedtimeGoal = 30;
  json entry = json::object();
  addPlan("not-a-day", status, data, berlin(), entry);
  EXPECT_TRUE(sameTree(entry, {{"bedtime_goal", "0:30"}}));

  // The planned 1410 minutes are 23:30 and go under "planned". "bedtime_goal" still reads 0:30,
  // because it follows the status passed in and not the plan.
  data.days["2026-03-08"].plan = DayPlan{90, true, 1410, std::nullopt};
  entry = json::object();
  addPlan("2026-03-08", status, data, berlin(), entry);
  EXPECT_TRUE(sameTree(entry, {{"weekday", "Sunday"},
                               {"bedtime_goal", "0:30"},
                               {"planned", {{"deep_work_minutes", 90}, {"training", true}, {"sleep_by", "23:30"}}}}));
}

}  // namespace
}  // namespace kova::Snapshot
