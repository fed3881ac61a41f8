/*
 * Pins down the scheduler's rotation, its freshness rule, the listing of training days, the
 * consistency figures, and the text, JSON and hash behaviour of the records. Small builders make
 * workouts, stamps and weeks relative to fixed dates, so results do not depend on when the tests
 * run. Larger rules are checked through tables of cases, where `SCOPED_TRACE` names the row that
 * failed. The primary muscles come from the exercise library, so the expected shares hold only
 * while these lifts keep the muscles their constants name.
 */
#include "core/training/scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/training/exercise_library.h"

namespace kova {
namespace {

const ExerciseMap& catalogue() { return ExerciseLibrary::byID(); }

// Catalogue lifts by their primary muscle.
constexpr const char* kChest = "bench-press";
// A second chest lift, so that a workout can count the same muscle twice.
constexpr const char* kChestToo = "pec-deck";
constexpr const char* kTriceps = "overhead-cable-extension";
constexpr const char* kSideDelts = "db-lateral-raise";
constexpr const char* kBiceps = "incline-db-curl";
constexpr const char* kQuads = "leg-press";
constexpr const char* kLats = "lat-pulldown";

// The id fills the plan's first two fields. The scheduler reads just the workout's id and its
// exercise ids, so the other values have no effect on these tests.
WorkoutPlan workout(std::string id, const std::vector<std::string>& exerciseIDs) {
  WorkoutPlan plan{id, id, "", {}};
  for (const std::string& e : exerciseIDs) plan.exercises.push_back({e, 3, 2, 1});
  return plan;
}

// Stands in for the current time. Stamps are placed relative to it, which keeps the limits of the
// 40-hour window exact.
const Date kNow(800000000);
constexpr double kHour = 3600;

// Negative hours give a stamp in the future, and `std::nullopt` a session outside the program. The
// rotation tests leave the muscles empty because `nextIndex` does not look at them.
SessionStamp stamp(double hoursAgo, std::optional<std::string> workoutID, MuscleSets muscles = {}) {
  return SessionStamp{kNow - hoursAgo * kHour, std::move(workoutID), std::move(muscles)};
}

// ---- Rotation ----

TEST(SchedulerNextIndex, TheNewestStampOfAWorkoutStillInTheProgramDecides) {
  // The workouts sit at indices 0, 1 and 2, so a deciding stamp of b expects 2 and one of c wraps
  // around to 0.
  const std::vector<WorkoutPlan> abc{workout("a", {kChest}), workout("b", {kLats}), workout("c", {kQuads})};
  struct Case {
    const char* name;
    std::vector<SessionStamp> stamps;
    int next;
  };
  // The dates decide, not the places in the list: in the third row b comes first but is the newest
  // at 24 hours, ahead of a at 48 and c at 72. Stamps that name no workout of the program leave
  // the decision to older ones, and with none left the answer is 0.
  const Case cases[] = {
      {"no stamps", {}, 0},
      {"newest is b", {stamp(72, "a"), stamp(24, "b")}, 2},
      {"given in any order", {stamp(24, "b"), stamp(72, "c"), stamp(48, "a")}, 2},
      {"after the last workout comes the first", {stamp(48, "b"), stamp(24, "c")}, 0},
      {"a removed workout is passed over", {stamp(48, "a"), stamp(24, "gone")}, 1},
      {"a session outside the program is passed over", {stamp(48, "b"), stamp(24, std::nullopt)}, 2},
      {"no stamp names a workout", {stamp(24, "gone"), stamp(12, std::nullopt)}, 0},
      // Of equal dates the one given later is the newer.
      {"equal dates keep their order", {stamp(24, "c"), stamp(24, "a")}, 1},
      {"equal dates keep their order, reversed", {stamp(24, "a"), stamp(24, "c")}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scheduler::nextIndex(abc, c.stamps), c.next);
  }
  // Without workouts the function has to return before its remainder, which would divide by zero.
  EXPECT_EQ(Scheduler::nextIndex({}, {stamp(1, "a")}), 0);
  // Two workouts with one id: the first of them counts.
  EXPECT_EQ(Scheduler::nextIndex({workout("a", {}), workout("b", {}), workout("a", {})}, {stamp(1, "a")}), 1);
}

// ---- Recent muscles and overlap ----

TEST(SchedulerRecent, AMuscleIsRecentWhenOneStampInTheLastFortyHoursGaveItTwoSets) {
  struct Case {
    const char* name;
    SessionStamp stamp;
    bool recent;
  };
  // Each row moves one thing, the age or the sets, across its limit. The window is open at its old
  // end, where exactly 40 hours is out and a millisecond less is in, and closed at `now`. The
  // threshold of 2 sets is itself enough.
  const Case cases[] = {
      {"39 hours ago", stamp(39, "a", {{Muscle::chest, 3}}), true},
      {"41 hours ago", stamp(41, "a", {{Muscle::chest, 3}}), false},
      {"exactly 40 hours ago", stamp(40, "a", {{Muscle::chest, 3}}), false},
      {"just inside 40 hours", SessionStamp{kNow - (144000 - 0.001), "a", {{Muscle::chest, 3}}}, true},
      {"exactly now", stamp(0, "a", {{Muscle::chest, 3}}), true},
      {"in the future", stamp(-1, "a", {{Muscle::chest, 3}}), false},
      {"1.5 sets", stamp(1, "a", {{Muscle::chest, 1.5}}), false},
      {"2 sets", stamp(1, "a", {{Muscle::chest, 2}}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::set<Muscle> recent = Scheduler::recentlyTrainedMuscles({c.stamp}, kNow);
    EXPECT_EQ(recent.count(Muscle::chest) == 1, c.recent);
  }
  // Sets of two sessions are not added up: each stamp counts alone.
  EXPECT_TRUE(Scheduler::recentlyTrainedMuscles(
                  {stamp(2, "a", {{Muscle::chest, 1.5}}), stamp(1, "b", {{Muscle::chest, 1.5}})}, kNow)
                  .empty());
}

TEST(SchedulerOverlap, CountsTheWorkoutsPrimaryMusclesThatAreRecent) {
  // The first workout has four lifts, two of them for chest. The other two have no muscles to
  // count, one because the library does not know its ids and one because it is empty.
  const std::vector<WorkoutPlan> workouts{
      workout("a", {kChest, kChestToo, kTriceps, kSideDelts}),
      workout("unknown", {"no-such-lift", "another"}),
      workout("empty", {}),
  };
  // Chest counts once per lift, so the share is 2 / 4; triceps below gives 1 / 4.
  EXPECT_DOUBLE_EQ(Scheduler::overlap(0, workouts, catalogue(), {Muscle::chest}), 0.5);
  EXPECT_DOUBLE_EQ(Scheduler::overlap(0, workouts, catalogue(), {Muscle::triceps}), 0.25);
  EXPECT_DOUBLE_EQ(Scheduler::overlap(0, workouts, catalogue(), {Muscle::biceps}), 0);
  // Without any muscle found the share must be 0, not the NaN that 0 / 0 would give.
  EXPECT_DOUBLE_EQ(Scheduler::overlap(1, workouts, catalogue(), {Muscle::chest}), 0);
  EXPECT_DOUBLE_EQ(Scheduler::overlap(2, workouts, catalogue(), {Muscle::chest}), 0);
  // An index outside the workouts finds no muscles rather than reading past the list.
  EXPECT_DOUBLE_EQ(Scheduler::overlap(3, workouts, catalogue(), {Muscle::chest}), 0);

  // Each muscle once, ordered by text: biceps, chest, triceps.
  const std::vector<WorkoutPlan> arms{workout("arms", {kTriceps, kChest, kBiceps, kChestToo, kSideDelts})};
  // Chest comes from two lifts but is listed once. Side delts are in the workout but not recent,
  // and quads are recent but not in the workout, so both stay out.
  EXPECT_EQ(Scheduler::recentMuscles(0, arms, catalogue(), {Muscle::chest, Muscle::triceps, Muscle::biceps, Muscle::quads}),
            (std::vector<Muscle>{Muscle::biceps, Muscle::chest, Muscle::triceps}));
  // Index 4 lies outside a list of one workout, and the result is empty as for `overlap`.
  EXPECT_TRUE(Scheduler::recentMuscles(4, arms, catalogue(), {Muscle::chest}).empty());
}

// ---- Suggestion ----

TEST(SchedulerSuggest, SkipsAheadToTheFirstWorkoutWhoseMusclesAreFresh) {
  // With chest recent: a and b have half their muscles recent, c a fifth, d a third.
  const WorkoutPlan a = workout("a", {kChest, kTriceps});
  const WorkoutPlan b = workout("b", {kChest, kLats});
  const WorkoutPlan c = workout("c", {kChest, kTriceps, kBiceps, kQuads, kLats});
  const WorkoutPlan d = workout("d", {kChest, kTriceps, kLats});
  // Two of its three lifts are for chest, a share of 2 / 3, well above the limit.
  const WorkoutPlan heavy = workout("heavy", {kChest, kChestToo, kTriceps});
  // Carries no workout id, so it makes chest recent without moving the rotation. That lets a case
  // set the two independently.
  const SessionStamp chestDay = stamp(20, std::nullopt, {{Muscle::chest, 3}});
  // The same session at 48 hours lies outside the window, so chest is no longer recent.
  const SessionStamp chestDayLong = stamp(48, std::nullopt, {{Muscle::chest, 3}});

  struct Case {
    const char* name;
    std::vector<WorkoutPlan> workouts;
    std::vector<SessionStamp> stamps;
    WorkoutSuggestion suggestion;
  };
  // In the second row the rotation starts at a with 1 / 2, b has 1 / 2 as well, and c with 1 / 5
  // is the first at or below 0.34. In the row for d, 1 / 3 is about 0.333 and just passes. In the
  // wrapping row a sits at index 1, so the rotation says 2 and the search goes on at (2 + 1) % 3 =
  // 0. The reordered rows still list chest, because the chosen workout trains it too.
  const Case cases[] = {
      {"nothing recent", {a, b, c}, {chestDayLong}, {0, {}, false}},
      {"a and b overlap, c is fresh", {a, b, c}, {chestDay}, {2, {Muscle::chest}, true}},
      {"every workout overlaps", {a, b, heavy}, {chestDay}, {0, {Muscle::chest}, false}},
      {"a third is fresh enough", {a, d}, {chestDay}, {1, {Muscle::chest}, true}},
      // The rotation says b (after a); b overlaps, and the search wraps around to c before a.
      {"the search wraps around", {c, a, b}, {stamp(30, "a"), chestDay}, {0, {Muscle::chest}, true}},
      {"a single workout is always next", {heavy}, {chestDay}, {0, {Muscle::chest}, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Scheduler::suggest(c.workouts, c.stamps, kNow, catalogue()), c.suggestion);
  }
  // An empty program gives the default suggestion even though a recent session exists.
  EXPECT_EQ(Scheduler::suggest({}, {chestDay}, kNow, catalogue()), (WorkoutSuggestion{0, {}, false}));
}

TEST(SchedulerSuggest, RecentlyTrainedListsTheSuggestionsMusclesByText) {
  // The lifts stand in an order that differs from the expected one, so the test fails if the
  // sorting by text is lost.
  const std::vector<WorkoutPlan> workouts{workout("arms", {kTriceps, kChest, kBiceps})};
  // Quads are recent here but not trained by the workout, so they must not show up in the
  // suggestion.
  const SessionStamp stamped = stamp(
      10, std::nullopt, {{Muscle::triceps, 2}, {Muscle::chest, 4}, {Muscle::biceps, 3}, {Muscle::quads, 3}});
  WorkoutSuggestion suggestion = Scheduler::suggest(workouts, {stamped}, kNow, catalogue());
  EXPECT_EQ(suggestion.recentlyTrained, (std::vector<Muscle>{Muscle::biceps, Muscle::chest, Muscle::triceps}));
}

// ---- Upcoming dates ----

TEST(SchedulerUpcoming, MondayWednesdayFridayFromATuesday) {
  // Berlin moves its clocks forward on Sunday 29 March 2026, so the Monday after starts at 22:00 Z
  // and the days are found by the calendar, not by counting seconds.
  Calendar berlin = *Calendar::named("Europe/Berlin");
  Date tuesdayNoon = *berlin.date(2026, 3, 24, 12, 30);
  // The expected dates rest on this weekday. Asserting it first separates a calendar problem from
  // a scheduler problem.
  ASSERT_EQ(berlin.weekday(tuesdayNoon), 3);
  // Weekdays 2, 4 and 6 are Monday, Wednesday and Friday. Starting from workout 1 of three, the
  // indices run 1, 2, 0, 1, and the days between do not advance them.
  std::vector<Scheduler::UpcomingDate> dates = Scheduler::upcoming({2, 4, 6}, tuesdayNoon, 4, 1, 3, berlin);
  EXPECT_EQ(dates, (std::vector<Scheduler::UpcomingDate>{{*berlin.date(2026, 3, 25), 1},
                                                         {*berlin.date(2026, 3, 27), 2},
                                                         {*berlin.date(2026, 3, 30), 0},
                                                         {*berlin.date(2026, 4, 1), 1}}));
  // Adding 86400 seconds per day from Tuesday's midnight would reach 23:00 Z here, an hour after
  // the local day began.
  EXPECT_EQ(dates[2].date, Date::fromUnix(1774821600));  // 2026-03-29T22:00:00Z

  // The starting day itself counts.
  Calendar utc = Calendar::utc();
  // The start is at 18:00, yet the day is listed by its midnight: the time of day neither excludes
  // it nor carries over into the result.
  Date tuesday = *utc.date(2026, 3, 24, 18);
  EXPECT_EQ(Scheduler::upcoming({3}, tuesday, 1, 0, 2, utc),
            (std::vector<Scheduler::UpcomingDate>{{*utc.date(2026, 3, 24), 0}}));
  // The rotation index is always one of the workouts, even from an index out of range.
  EXPECT_EQ(Scheduler::upcoming({3}, tuesday, 2, -1, 3, utc),
            (std::vector<Scheduler::UpcomingDate>{{*utc.date(2026, 3, 24), 2}, {*utc.date(2026, 3, 31), 0}}));
  // An index of 7 is reduced to 7 % 3 = 1, and the following date gets 8 % 3 = 2.
  EXPECT_EQ(Scheduler::upcoming({3}, tuesday, 2, 7, 3, utc),
            (std::vector<Scheduler::UpcomingDate>{{*utc.date(2026, 3, 24), 1}, {*utc.date(2026, 3, 31), 2}}));
}

TEST(SchedulerUpcoming, NothingToListAndTheFourHundredDayScan) {
  Calendar utc = Calendar::utc();
  Date sunday = *utc.date(2026, 3, 22, 9);
  ASSERT_EQ(utc.weekday(sunday), 1);
  EXPECT_TRUE(Scheduler::upcoming({}, sunday, 4, 0, 3, utc).empty());
  // None of these numbers is a weekday from 1 to 7, so no day matches. The limit on the scan is
  // what ends the loop here.
  EXPECT_TRUE(Scheduler::upcoming({0, 8, -3, 100}, sunday, 4, 0, 3, utc).empty());
  EXPECT_TRUE(Scheduler::upcoming({2}, sunday, 0, 0, 3, utc).empty());
  EXPECT_TRUE(Scheduler::upcoming({2}, sunday, -1, 0, 3, utc).empty());
  EXPECT_TRUE(Scheduler::upcoming({2}, sunday, 4, 0, 0, utc).empty());

  // Mondays from a Sunday: the scan ends 400 days after the Sunday, a Monday (1 + 57 × 7).
  std::vector<Scheduler::UpcomingDate> mondays = Scheduler::upcoming({2}, sunday, 1000, 0, 3, utc);
  // Mondays lie 1, 8, 15 and so on up to 400 days after the start, which makes 58. The assertion
  // stops the test before `front` and `back` are called on an empty list.
  ASSERT_EQ(mondays.size(), 58u);
  EXPECT_EQ(mondays.front().date, *utc.date(2026, 3, 23));
  EXPECT_EQ(mondays.back().date, *utc.addingDays(*utc.date(2026, 3, 22), 400));
  // The 58th date has rotation index 57, and 57 % 3 = 0.
  EXPECT_EQ(mondays.back().workoutIndex, 57 % 3);
}

// ---- Consistency ----

WeekRecord week(int weeksAgo, int sessions, int target, TrainingMode mode) {
  // Zero weeks ago gives exactly `kThisWeek`, which matters because `streak` recognises the
  // current week by equality. A negative number gives a later week.
  return WeekRecord{Date(700000000 - weeksAgo * 7 * 86400.0), sessions, target, mode};
}
const Date kThisWeek(700000000);

TEST(WeekRecord, MetGoalByMode) {
  struct Case {
    int sessions;
    int target;
    TrainingMode mode;
    bool met;
  };
  // A target of 0 still asks for one session in a normal week. Maintenance ignores the target, so
  // 1 of 3 is met, and a paused week fails even with 5 of 3.
  const Case cases[] = {
      {3, 3, TrainingMode::normal, true},       {2, 3, TrainingMode::normal, false},
      {1, 0, TrainingMode::normal, true},       {0, 0, TrainingMode::normal, false},
      {1, 3, TrainingMode::maintenance, true},  {0, 0, TrainingMode::maintenance, false},
      {5, 3, TrainingMode::paused, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sessions) + " of " + std::to_string(c.target) + " " + std::string(text(c.mode)));
    // The parentheses around the record keep the macro from taking the commas inside the braces as
    // separators between its arguments.
    EXPECT_EQ((WeekRecord{kThisWeek, c.sessions, c.target, c.mode}).metGoal(), c.met);
  }
}

TEST(Consistency, StreakCountsMetWeeksBackFromTheCurrentOne) {
  // Given oldest first; the streak orders them itself.
  std::vector<WeekRecord> weeks{
      week(4, 1, 3, TrainingMode::normal),  // not met: ends the walk
      week(3, 3, 3, TrainingMode::normal),
      week(2, 0, 3, TrainingMode::paused),
      week(1, 3, 3, TrainingMode::normal),
      week(0, 1, 3, TrainingMode::normal),  // the current week, still short
  };
  // Walking back, the current week is short and passed over, last week counts, the paused week is
  // skipped, the week before it counts, and the oldest ends the walk: 2.
  EXPECT_EQ(Consistency::streak(weeks, kThisWeek), 2);
  // The last entry is the current week. Once it meets its goal it adds one to the same walk.
  weeks.back().sessions = 3;
  EXPECT_EQ(Consistency::streak(weeks, kThisWeek), 3);

  // A week after the current one is passed over, met or not.
  weeks.push_back(week(-1, 0, 3, TrainingMode::normal));
  EXPECT_EQ(Consistency::streak(weeks, kThisWeek), 3);
  // A short week before the current one ends the walk at once.
  EXPECT_EQ(Consistency::streak({week(1, 0, 3, TrainingMode::normal), week(2, 3, 3, TrainingMode::normal)}, kThisWeek), 0);
  // Without a current week record the walk starts at last week.
  EXPECT_EQ(Consistency::streak({week(1, 1, 0, TrainingMode::maintenance), week(2, 3, 3, TrainingMode::normal)}, kThisWeek), 2);
  // No weeks give a streak of 0.
  EXPECT_EQ(Consistency::streak({}, kThisWeek), 0);
}

TEST(Consistency, RateLeavesPausedWeeksOut) {
  // The two paused weeks drop out of both counts. Of the other two, the normal week met its goal
  // and the maintenance week without a session did not, so the rate is 1 / 2.
  EXPECT_DOUBLE_EQ(Consistency::rate({week(0, 3, 3, TrainingMode::normal), week(1, 0, 0, TrainingMode::maintenance),
                                      week(2, 3, 3, TrainingMode::paused), week(3, 0, 3, TrainingMode::paused)}),
                   0.5);
  // With just paused weeks nothing is counted, and the rate has to be 0 rather than 0 / 0.
  EXPECT_DOUBLE_EQ(Consistency::rate({week(0, 3, 3, TrainingMode::paused)}), 0);
  EXPECT_DOUBLE_EQ(Consistency::rate({}), 0);
  // One session meets a target of 0, because a normal week asks for at least one.
  EXPECT_DOUBLE_EQ(Consistency::rate({week(0, 1, 0, TrainingMode::normal)}), 1);
}

// ---- Records ----

TEST(TrainingMode, TextsTitlesAndJSON) {
  struct Case {
    TrainingMode mode;
    const char* text;
    const char* title;
  };
  for (Case c : {Case{TrainingMode::normal, "normal", "Building"},
                 Case{TrainingMode::maintenance, "maintenance", "Maintenance"},
                 Case{TrainingMode::paused, "paused", "Paused"}}) {
    // Comparing a `std::string_view` with a C string compares the characters, not the pointers.
    EXPECT_EQ(text(c.mode), c.text);
    EXPECT_EQ(title(c.mode), c.title);
    EXPECT_EQ(trainingModeFromText(c.text), c.mode);
    EXPECT_EQ(json::encode(c.mode), "\"" + std::string(c.text) + "\"");
    // A mode must survive writing and reading, which ties the codec's two directions to the same
    // table.
    EXPECT_EQ(json::decode<TrainingMode>(json::encode(c.mode)), c.mode);
  }
  // "Building" is the title of the normal mode. Titles are for display and must not be read back
  // as texts.
  EXPECT_FALSE(trainingModeFromText("Building"));
  EXPECT_FALSE(trainingModeFromText(""));
  // The match is case-sensitive, so the title "Paused" fails where the text "paused" decodes. The
  // number below is valid JSON but not a string, and has to fail with the same error type.
  EXPECT_THROW(json::decode<TrainingMode>("\"Paused\""), DecodeError);
  EXPECT_THROW(json::decode<TrainingMode>("1"), DecodeError);
}

TEST(SchedulerRecords, EqualRecordsHashEqual) {
  // Zero and negative zero stand both in the date and in the sets. They compare equal but differ
  // in their bits, so a hash over raw bytes would break the rule that equal stamps hash equal.
  SessionStamp s1{Date(0.0), "a", {{Muscle::chest, 0.0}}};
  SessionStamp s2{Date(-0.0), "a", {{Muscle::chest, -0.0}}};
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(std::hash<SessionStamp>{}(s1), std::hash<SessionStamp>{}(s2));
  // An absent workout id is a value of its own and makes the stamp differ from one that names a
  // workout.
  EXPECT_NE(s1, (SessionStamp{Date(0.0), std::nullopt, {{Muscle::chest, 0.0}}}));

  WorkoutSuggestion w1{2, {Muscle::chest}, true};
  EXPECT_EQ(std::hash<WorkoutSuggestion>{}(w1), std::hash<WorkoutSuggestion>{}(WorkoutSuggestion{2, {Muscle::chest}, true}));
  // Just `reordered` differs. The check is on the records and not on their hashes, since unequal
  // records are allowed to share a hash.
  EXPECT_NE(w1, (WorkoutSuggestion{2, {Muscle::chest}, false}));
  // The two weeks are built separately, so the hash has to come from the field values and not from
  // the object's identity.
  EXPECT_EQ(std::hash<WeekRecord>{}(week(1, 2, 3, TrainingMode::normal)),
            std::hash<WeekRecord>{}(week(1, 2, 3, TrainingMode::normal)));
}

}  // namespace
}  // namespace kova
