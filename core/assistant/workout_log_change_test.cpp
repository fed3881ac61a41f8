#include "core/assistant/workout_log_change.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/assistant/training_changes_test_support.h"
#include "core/base/calendar.h"
#include "core/base/clock_text.h"
#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/training/exercise_library.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::berlin;
using testing::RefusedCase;

using Lift = WorkoutLog::Lift;

// n sets of weight × reps of the lift.
Lift lift(std::string exercise, int n, double weight = 60, int reps = 8) {
  return Lift{std::move(exercise), std::vector<LoggedSet>(static_cast<std::size_t>(n), LoggedSet{weight, reps, 1, true})};
}

C logOf(std::string date, std::vector<Lift> lifts, std::optional<int64_t> start = std::nullopt,
        std::optional<int64_t> minutes = std::nullopt, std::optional<std::string> name = std::nullopt,
        std::optional<std::string> workout = std::nullopt) {
  return C::LogWorkout{WorkoutLog{std::move(date), std::move(workout), std::move(name), start, minutes, std::move(lifts)}};
}

// The first n lift ids of the catalogue.
std::vector<std::string> catalogueIDs(std::size_t n) {
  std::vector<std::string> ids;
  for (std::size_t i = 0; i < n; ++i) ids.push_back(ExerciseLibrary::all()[i].id);
  return ids;
}

WorkoutSession stored(std::string id, std::string name, Date start) {
  return WorkoutSession::make(std::move(id), std::nullopt, std::move(name), start, start + 3600, {}, std::nullopt);
}

class LogWorkoutTest : public testing::TrainingChangeTest {
 protected:
  LogWorkoutTest() {
    data.program = Program{"Upper / Lower", "Two of each.",
                           {WorkoutPlan{"upper-a", "Upper A", "Chest and back", {}},
                            WorkoutPlan{"lower-a", "Lower A", "Legs", {}}}};
    data.sessions = {stored("AAAAAAAA-0000-4000-8000-000000000001", "Workout", at(2026, 12, 24, 18, 0))};
  }

  // The workout the last log stored: the one whose id the message gives.
  const WorkoutSession& logged(const std::string& message) const {
    const std::string id = message.substr(message.rfind(' ') + 1, 36);
    for (const WorkoutSession& s : data.sessions) {
      if (unicode::toLower(s.id) == id) return s;
    }
    ADD_FAILURE() << "no workout " << id;
    return data.sessions.front();
  }
};

TEST_F(LogWorkoutTest, RefusesInTheOrderOfItsChecks) {
  std::vector<Lift> sixteen;
  for (const std::string& id : catalogueIDs(16)) sixteen.push_back(lift(id, 1));
  std::vector<Lift> eleven;
  for (const std::string& id : catalogueIDs(11)) eleven.push_back(lift(id, 10));
  eleven.back().sets.resize(1);  // 101 sets
  const std::string length = "A session takes between 10 minutes and 5 hours.";
  expectRefused({
      {"no date", logOf("2026-12-2", {lift("bench-press", 3)}), "\"2026-12-2\" is not a date."},
      {"date before the lifts", logOf("yesterday", {}), "\"yesterday\" is not a date."},
      {"tomorrow", logOf("2026-12-26", {}), "2026-12-26 has not happened yet."},
      {"61 days back", logOf("2026-10-25", {}), "2026-10-25 is more than 60 days back."},
      {"no lift", logOf("2026-12-24", {}), "A session has 1 to 15 lifts."},
      {"16 lifts", logOf("2026-12-24", sixteen), "A session has 1 to 15 lifts."},
      {"a lift twice", logOf("2026-12-24", {lift("bench-press", 2), lift("dip", 1), lift("bench-press", 1, 70)}),
       "A lift is named twice. Put all of its sets under one entry."},
      {"twice before the catalogue", logOf("2026-12-24", {lift("zercher-squat", 1), lift("zercher-squat", 1)}),
       "A lift is named twice. Put all of its sets under one entry."},
      {"unknown lift", logOf("2026-12-24", {lift("bench-press", 1), lift("zercher-squat", 1)}),
       "Kova has no lift \"zercher-squat\"."},
      {"no sets", logOf("2026-12-24", {lift("romanian-deadlift", 0)}), "Romanian deadlift needs 1 to 10 sets."},
      {"11 sets", logOf("2026-12-24", {lift("romanian-deadlift", 11)}), "Romanian deadlift needs 1 to 10 sets."},
      {"an earlier lift's weight first", logOf("2026-12-24", {lift("bench-press", 2, 1000.5), lift("zercher-squat", 1)}),
       "1000.5 kg is not a weight Kova can log."},
      {"an earlier lift first", logOf("2026-12-24", {lift("zercher-squat", 1), lift("bench-press", 2, 1000.5)}),
       "Kova has no lift \"zercher-squat\"."},
      {"weight before reps", logOf("2026-12-24", {lift("bench-press", 2, -300.5, 0)}),
       "-300.5 kg is not a weight Kova can log."},
      {"reps", logOf("2026-12-24", {lift("bench-press", 2, 80, 201)}), "201 reps is not a number Kova can log."},
      {"set values before the workout", logOf("2026-12-24", {lift("bench-press", 2, 80, 0)}, {}, {}, {}, "Upper A"),
       "0 reps is not a number Kova can log."},
      {"no such workout", logOf("2026-12-24", {lift("bench-press", 2)}, {}, {}, {}, "Upper A"),
       "The program has no workout \"Upper A\". It has: upper-a (Upper A), lower-a (Lower A)."},
      {"logged twice", logOf("2026-12-24", {lift("bench-press", 2)}, {}, 9),
       "Workout is already logged for yesterday. Correct that session instead of logging it twice."},
      {"9 minutes", logOf("2026-12-23", {lift("bench-press", 2)}, {}, 9), length},
      {"301 minutes", logOf("2026-12-23", {lift("bench-press", 2)}, {}, 301), length},
      {"101 sets without minutes", logOf("2026-12-23", eleven), length},
      {"length before the end", logOf("2026-12-25", {lift("bench-press", 2)}, 1200, 301), length},
      {"ends after now", logOf("2026-12-25", {lift("bench-press", 2)}, 660, 30),
       "That session would end at 11:30, which has not come yet."},
  });

  // The end may lie up to a minute after now, not more.
  now = at(2026, 12, 25, 9, 58, 59);
  expectRefused({{"61 s after now", logOf("2026-12-25", {lift("bench-press", 2)}, 570, 30),
                  "That session would end at 10:00, which has not come yet."}});
  now = at(2026, 12, 25, 9, 59, 30);
  EXPECT_EQ(made(logOf("2026-12-25", {lift("bench-press", 2)}, 570, 30)).substr(0, 44),
            "Logged Workout for today: 1 lift, 2 sets, 30");
}

TEST_F(LogWorkoutTest, TodayWithoutAStartEndsNowOrBeginsAtEighteen) {
  data.sessions.clear();
  const std::string morning = made(logOf("2026-12-25", {lift("bench-press", 4), lift("dip", 6)}));
  EXPECT_EQ(morning.substr(0, morning.rfind(" Its id")), "Logged Workout for today: 2 lifts, 10 sets, 30 min.");
  EXPECT_EQ(logged(morning).startedAt, at(2026, 12, 25, 9, 30));
  EXPECT_EQ(logged(morning).finishedAt, now);

  now = at(2026, 12, 25, 19, 0);
  const std::string evening = made(logOf("2026-12-25", {lift("bench-press", 4), lift("dip", 6)}, {}, {}, "Evening"));
  EXPECT_EQ(logged(evening).startedAt, at(2026, 12, 25, 18, 0));
  EXPECT_EQ(logged(evening).finishedAt, at(2026, 12, 25, 18, 30));

  // Another day begins at 18:00; five sets take the floor of 20 minutes.
  const std::string yesterday = made(logOf("2026-12-24", {lift("dip", 5)}, {}, {}, "Arms"));
  EXPECT_EQ(yesterday.substr(0, yesterday.rfind(" Its id")), "Logged Arms for yesterday: 1 lift, 5 sets, 20 min.");
  EXPECT_EQ(logged(yesterday).startedAt, at(2026, 12, 24, 18, 0));
  EXPECT_EQ(logged(yesterday).finishedAt, at(2026, 12, 24, 18, 20));

  // Just after midnight the session that ends now began yesterday, as the rule has it.
  now = at(2026, 12, 26, 0, 10);
  const std::string late = made(logOf("2026-12-26", {lift("bench-press", 10)}, {}, {}, "Late"));
  EXPECT_EQ(logged(late).startedAt, at(2026, 12, 25, 23, 40));
  EXPECT_EQ(logged(late).finishedAt, now);
}

TEST_F(LogWorkoutTest, BuildsAFinishedWorkoutWithEvenlySpacedSets) {
  ScopedUUIDSource letters([n = 0]() mutable {
    char text[40];
    std::snprintf(text, sizeof text, "ABCDEF%02X-0000-4000-8000-00000000000A", ++n);
    return std::string(text);
  });
  const std::string message = made(logOf("2026-12-20", {lift("romanian-deadlift", 2, 100, 6), lift("cable-fly", 1, 15, 12)},
                                         {}, 30, "  Pull  day\n"));
  EXPECT_EQ(message,
            "Logged Pull  day for Sun 20 Dec: 2 lifts, 3 sets, 30 min. Its id is abcdef01-0000-4000-8000-00000000000a.");
  const Date begin = at(2026, 12, 20, 18, 0);
  WorkoutSession expected = WorkoutSession::make(
      "ABCDEF01-0000-4000-8000-00000000000A", std::nullopt, "Pull  day", begin, begin + 1800,
      {SessionExercise::make("ABCDEF04-0000-4000-8000-00000000000A", "romanian-deadlift",
                             {SessionSet{"ABCDEF02-0000-4000-8000-00000000000A", 100.0, 6, std::nullopt, begin + 600},
                              SessionSet{"ABCDEF03-0000-4000-8000-00000000000A", 100.0, 6, std::nullopt, begin + 1200}},
                             180, SessionPhase::normal(), {}, "", ""),
       SessionExercise::make("ABCDEF06-0000-4000-8000-00000000000A", "cable-fly",
                             {SessionSet{"ABCDEF05-0000-4000-8000-00000000000A", 15.0, 12, std::nullopt, begin + 1800}},
                             75, SessionPhase::normal(), {}, "", "")},
      std::nullopt);
  expected.structure = std::vector<std::string>{"romanian-deadlift", "cable-fly"};
  // Stored before the workout of the 24th, which starts later.
  ASSERT_EQ(data.sessions.size(), 2u);
  EXPECT_EQ(data.sessions[0], expected);

  // The message's id, in lower case, is the one a correction takes.
  const ChangeOutcome corrected = apply(C::CorrectWorkout{"abcdef01-0000-4000-8000-00000000000a",
                                                          WorkoutCorrection{WorkoutCorrection::Remove{}}});
  EXPECT_EQ(corrected.message, "Removed Pull  day of Sun 20 Dec with its 3 sets.");
}

TEST_F(LogWorkoutTest, NamesLengthsAndDays) {
  struct Case {
    std::string what;
    Change change;
    std::string head;  // the message without its id sentence
    std::optional<std::string> workoutID;
  };
  const std::vector<Case> cases{
      {"a program workout's name wins over the name", logOf("2026-12-24", {lift("bench-press", 3)}, {}, {}, "Chest", "upper-a"),
       "Logged Upper A for yesterday: 1 lift, 3 sets, 20 min.", "upper-a"},
      {"the same name on another day", logOf("2026-12-23", {lift("bench-press", 3)}, 600, 10),
       "Logged Workout for Wed 23 Dec: 1 lift, 3 sets, 10 min.", std::nullopt},
      {"a blank name", logOf("2026-12-22", {lift("bench-press", 5)}, {}, {}, " \n "),
       "Logged Workout for Tue 22 Dec: 1 lift, 5 sets, 20 min.", std::nullopt},
      {"another name on a day with a Workout", logOf("2026-12-24", {lift("bench-press", 7)}, 360, {}, "Legs"),
       "Logged Legs for yesterday: 1 lift, 7 sets, 21 min.", std::nullopt},
      {"a name cut to 40 characters", logOf("2026-12-21", {lift("bench-press", 1)}, {}, 300, std::string(50, 'x')),
       "Logged " + std::string(40, 'x') + " for Mon 21 Dec: 1 lift, 1 set, 300 min.", std::nullopt},
      {"the first day of the window", logOf("2026-10-26", {lift("bench-press", 1)}),
       "Logged Workout for Mon 26 Oct: 1 lift, 1 set, 20 min.", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string message = made(c.change);
    EXPECT_EQ(message.substr(0, message.rfind(" Its id is ")), c.head);
    EXPECT_EQ(logged(message).workoutID, c.workoutID);
  }
  // The second log of one name on one day is refused.
  expectRefused({{"Legs again", logOf("2026-12-24", {lift("dip", 2)}, {}, {}, "Legs"),
                  "Legs is already logged for yesterday. Correct that session instead of logging it twice."}});

  // 101 sets pass with a length given.
  std::vector<Lift> eleven;
  for (const std::string& id : catalogueIDs(11)) eleven.push_back(lift(id, 10));
  eleven.back().sets.resize(1);
  const std::string many = made(logOf("2026-12-19", eleven, {}, 300));
  EXPECT_EQ(many.substr(0, many.rfind(" Its id is ")), "Logged Workout for Sat 19 Dec: 11 lifts, 101 sets, 300 min.");
}

TEST_F(LogWorkoutTest, GoesBetweenTheStoredWorkoutsByStart) {
  const Date seven = at(2026, 12, 22, 7, 0);
  data.sessions = {stored("AAAAAAAA-0000-4000-8000-000000000001", "A", at(2026, 12, 20, 9, 0)),
                   stored("AAAAAAAA-0000-4000-8000-000000000002", "B", seven),
                   stored("AAAAAAAA-0000-4000-8000-000000000003", "C", at(2026, 12, 23, 9, 0))};
  made(logOf("2026-12-22", {lift("dip", 2)}, 420, 20));  // starts with B: after it
  made(logOf("2026-12-21", {lift("dip", 2)}));
  std::vector<std::string> names;
  for (const WorkoutSession& s : data.sessions) names.push_back(s.name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "Workout", "B", "Workout", "C"}));
  EXPECT_EQ(data.sessions[3].startedAt, seven);
}

TEST(LogWorkoutClock, EighteenHoursAfterMidnightOnTheDayTheClocksMove) {
  // Berlin moves its clocks forward on 29 March 2026: 64,800 s after midnight is 19:00 there.
  testing::CountingIDs ids;
  AppData data;
  const Date now = at(2026, 4, 10, 10, 0);
  const ChangeOutcome outcome =
      Changes::apply(logOf("2026-03-29", {lift("dip", 2)}), std::nullopt, data, now, berlin());
  ASSERT_TRUE(outcome.applied) << outcome.message;
  const Date midnight = at(2026, 3, 29);
  EXPECT_EQ(data.sessions[0].startedAt, midnight + 64800);
  EXPECT_EQ(Describe::clockText(data.sessions[0].startedAt, berlin()), "19:00");
  EXPECT_EQ(Changes::workoutLogDays, 60);
}

}  // namespace
}  // namespace kova
