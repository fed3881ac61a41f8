/*
 * Checks how the sample's workouts are built: the fallback load table by itself, then whole
 * workouts made from a small document. The fixture turns a program of one lift into an `AppData`,
 * each test runs `dayWorkout` or `workoutInProgress` on it, and the resulting sessions are
 * compared with times, reps and ids worked out by hand. Expected reps and weights are set against
 * what the engine prescribes for the same document before the run. The random state is passed by
 * reference, so comparing it afterwards shows how many draws were made.
 */
#include "core/progress/demo_workouts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/progress/demo_generator.h"
#include "core/training/exercise_library.h"
#include "core/workouts/planned_workout.h"
#include "core/workouts/workout_start.h"

namespace kova {
namespace {

using DemoData::dayWorkout;
using DemoData::startingWeight;
using DemoData::workoutInProgress;

// Builds a definition that exists only in the test, so the load table can be checked for pairs of
// equipment and pattern without depending on the catalogue's entries. The load mode defaults to
// external weight, and the body-weight cases pass their own.
ExerciseDefinition lift(Equipment equipment, MovementPattern pattern, ExerciseKind kind,
                        LoadMode loadMode = LoadMode::external()) {
  ExerciseDefinition d;
  d.id = "lift";
  d.equipment = equipment;
  d.pattern = pattern;
  d.kind = kind;
  d.repRange = {8, 12};
  d.loadMode = loadMode;
  return d;
}

TEST(DemoStartingWeight, FollowsPatternEquipmentAndStep) {
  using E = Equipment;
  using P = MovementPattern;
  using K = ExerciseKind;
  struct Case {
    const char* why;
    ExerciseDefinition definition;
    double kg;
  };
  // Each row reaches one rule of the load: the factor for the equipment, the cap for isolation
  // lifts, rounding to the step, the floor of one step, or 0 for body weight. For example 6.4 kg
  // lies between the dumbbell steps 6 and 8 and goes to 6, while a cable's 14 lies nearer to 15
  // than to 12.5.
  const std::vector<Case> cases{
      {"barbell squat: the base load", lift(E::barbell, P::squat, K::compound), 70},
      {"dumbbell incline press: 45 × 0.4", lift(E::dumbbell, P::inclinePress, K::compound), 18},
      {"dumbbell lunge: 6.4 to the step of 2", lift(E::dumbbell, P::lunge, K::compound), 6},
      {"dumbbell curl: at most 14", lift(E::dumbbell, P::curl, K::isolation), 12},
      {"dumbbell leg press isolation: held to 14", lift(E::dumbbell, P::legPress, K::isolation), 14},
      {"cable fly: 14 to the step of 2.5", lift(E::cable, P::chestFly, K::isolation), 15},
      {"cable isolation: held to 20", lift(E::cable, P::squat, K::isolation), 20},
      {"cable row: the base load", lift(E::cable, P::horizontalRow, K::compound), 50},
      {"machine leg press", lift(E::machine, P::legPress, K::compound), 120},
      {"smith press", lift(E::smith, P::verticalPress, K::compound), 35},
      {"per-hand dumbbells count as external", lift(E::dumbbell, P::shrug, K::compound, LoadMode::perHand()), 8},
      {"barbell with a base of 0: one step", lift(E::barbell, P::backExtension, K::compound), 2.5},
      {"machine with a base of 0: one step", lift(E::machine, P::trunkFlexion, K::isolation), 5},
      {"dumbbell with a base of 0: one step", lift(E::dumbbell, P::dip, K::compound), 2},
      {"loaded by body weight", lift(E::bodyweight, P::dip, K::compound, LoadMode::bodyweight(0.95)), 0},
      {"body weight on a machine still 0", lift(E::machine, P::squat, K::compound, LoadMode::bodyweight(0.5)), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(startingWeight(c.definition), c.kg) << c.why;
}

// Walks the real catalogue, so a lift added later with a pattern that yields no load fails here by
// its id.
TEST(DemoStartingWeight, EveryCatalogueLiftGetsALoad) {
  for (const ExerciseDefinition& d : ExerciseLibrary::all()) {
    const double kg = startingWeight(d);
    if (d.loadMode.isBodyweight()) {
      EXPECT_EQ(kg, 0) << d.id;
    } else {
      EXPECT_GE(kg, d.loadStep()) << d.id;
    }
  }
}

class DemoWorkoutTest : public ::testing::Test {
 protected:
  const Calendar& calendar = testing::berlin();
  // Must stay declared below `calendar`: members are initialised in declaration order, and this
  // one reads it.
  const Date day = *calendar.date(2026, 3, 4);

  // A document whose program is one workout of one lift; the fitter adds sets to fill the
  // session (3 planned sets in 55 minutes become 4) or cuts them (10 minutes leave 1).
  static AppData oneLift(const std::string& exerciseID, int sets, int64_t sessionMinutes = 55) {
    AppData data = AppData::make(Settings{});
    data.settings.sessionMinutes = sessionMinutes;
    data.program.workouts = {WorkoutPlan{"w", "W", "", {PlannedExercise{exerciseID, sets, sets, 1}}}};
    return data;
  }

  Date at(int hour, int minute, int second = 0) const { return *calendar.settingTime(day, hour, minute, second); }

  // The first set the engine prescribes for the document's workout on the day.
  SessionSet prescribedFirstSet(const AppData& data) const {
    // Starts at 17:30, as `dayWorkout` does, so both ask the engine for the same moment. The
    // document is only read, but it needs a workout the engine can plan, since the result of
    // `planned` is dereferenced unchecked.
    return Workouts::start(*Workouts::planned(0, data), data, at(17, 30), calendar).exercises.at(0).sets.at(0);
  }
};

TEST_F(DemoWorkoutTest, SetsAreLoggedFrom1734AtTheLiftsSpacing) {
  // Barbell row: a heavy compound done with both sides at once, 6 to 10 reps: 180 s of rest,
  // 10 s to change over and 28 s of work.
  AppData data = oneLift("barbell-row", 3);
  uint64_t state = DemoData::seed;
  dayWorkout(data, day, calendar, state);

  ASSERT_EQ(data.sessions.size(), 1u);
  const WorkoutSession& session = data.sessions[0];
  EXPECT_EQ(session.startedAt, at(17, 30));
  ASSERT_EQ(session.exercises.size(), 1u);
  const std::vector<SessionSet>& sets = session.exercises[0].sets;
  ASSERT_EQ(sets.size(), 4u);
  EXPECT_EQ(sets[0].completedAt, at(17, 34));
  // 180 + 10 + 28 = 218 s, or 3 min 38 s, after the set before; the same spacing gives the two
  // times below and the closing time.
  EXPECT_EQ(sets[1].completedAt, at(17, 37, 38));
  EXPECT_EQ(sets[2].completedAt, at(17, 41, 16));
  EXPECT_EQ(sets[3].completedAt, at(17, 44, 54));
  // Closed at the time after the last set, which lies within 20 minutes of it.
  EXPECT_EQ(session.finishedAt, at(17, 48, 32));
  // One draw per logged set.
  uint64_t four = DemoData::seed;
  // Replays the draws on a separate state; the two states agree only if the workout advanced its
  // own as far as four draws do.
  for (int i = 0; i < 4; ++i) DemoData::draw(four);
  EXPECT_EQ(state, four);
  EXPECT_EQ(session.id, "00000001-0000-4000-8000-000000000000");
  EXPECT_EQ(session.exercises[0].id, "00000001-0001-4000-8000-000000000000");
  EXPECT_EQ(sets[2].id, "00000001-0001-4000-8000-000000000003");
}

TEST_F(DemoWorkoutTest, ASetWithoutAProposedWeightGetsTheStartingWeight) {
  AppData fresh = oneLift("barbell-row", 3);
  // Guards the premise: if the engine proposed a weight here, the 50 expected below would no
  // longer show the fallback at work.
  ASSERT_FALSE(prescribedFirstSet(fresh).weight) << "the engine proposes no load without history";
  uint64_t state = DemoData::seed;
  dayWorkout(fresh, day, calendar, state);
  EXPECT_EQ(fresh.sessions.at(0).exercises.at(0).sets.at(0).weight, 50);

  AppData tuned = oneLift("barbell-row", 3);
  ExerciseTuning tuning = tuned.tuning(*ExerciseLibrary::definition("barbell-row"));
  // Differs from the fallback of 50 kg, so the last check can tell which of the two was used.
  tuning.startingWeight = 62.5;
  tuned.tunings["barbell-row"] = tuning;
  ASSERT_EQ(prescribedFirstSet(tuned).weight, 62.5);
  state = DemoData::seed;
  dayWorkout(tuned, day, calendar, state);
  EXPECT_EQ(tuned.sessions.at(0).exercises.at(0).sets.at(0).weight, 62.5) << "a proposed weight is kept";
}

TEST_F(DemoWorkoutTest, TheDrawVariesTheRepsOfASet) {
  // States whose next draw lies below 0.14, between, and above 0.9.
  std::optional<uint64_t> low, middle, high;
  for (uint64_t s = DemoData::seed; !(low && middle && high);) {
    // `draw` advances the state, so the value from before it is kept: handing that to `dayWorkout`
    // makes its first draw give this same `u`.
    const uint64_t before = s;
    const double u = DemoData::draw(s);
    if (u < 0.14 && !low) low = before;
    if (u >= 0.14 && u <= 0.9 && !middle) middle = before;
    if (u > 0.9 && !high) high = before;
  }
  AppData one = oneLift("barbell-row", 3);
  ExerciseTuning single = one.tuning(*ExerciseLibrary::definition("barbell-row"));
  // A range of one rep makes the engine prescribe 1, where a low draw would otherwise lead to 0.
  single.repRange = {1, 1};
  single.startingWeight = 100;
  one.tunings["barbell-row"] = single;

  struct Case {
    const char* why;
    AppData data;
    uint64_t state;
    int64_t change;
  };
  const std::vector<Case> cases{
      {"below 0.14: one rep fewer", oneLift("barbell-row", 3), *low, -1},
      {"in between: as prescribed", oneLift("barbell-row", 3), *middle, 0},
      {"above 0.9: one rep more", oneLift("barbell-row", 3), *high, +1},
      {"one rep prescribed stays one", one, *low, 0},
  };
  for (const Case& c : cases) {
    AppData data = c.data;
    // Read before the run, while the document still has no sessions, which is the history the
    // engine prescribes from inside `dayWorkout`.
    const int64_t prescribed = prescribedFirstSet(data).reps;
    uint64_t state = c.state;
    dayWorkout(data, day, calendar, state);
    // Only the first set is compared, because the chosen state fixes just the first draw.
    EXPECT_EQ(data.sessions.at(0).exercises.at(0).sets.at(0).reps, prescribed + c.change) << c.why;
  }
  EXPECT_EQ(prescribedFirstSet(one).reps, 1);
}

TEST_F(DemoWorkoutTest, NoWorkoutWithoutAProgramOrAKnownLift) {
  struct Case {
    const char* why;
    std::vector<WorkoutPlan> workouts;
  };
  const std::vector<Case> cases{
      {"no workouts", {}},
      {"a lift the catalogue lacks", {WorkoutPlan{"w", "W", "", {PlannedExercise{"my-lift", 3, 3, 1}}}}},
  };
  for (const Case& c : cases) {
    AppData data = oneLift("barbell-row", 3);
    data.program.workouts = c.workouts;
    uint64_t state = DemoData::seed;
    dayWorkout(data, day, calendar, state);
    EXPECT_TRUE(data.sessions.empty()) << c.why;
    // An unchanged state means a skipped day does not shift the draws of the days after it.
    EXPECT_EQ(state, DemoData::seed) << c.why << ": nothing drawn";
  }
}

TEST_F(DemoWorkoutTest, TheWorkoutInProgressHasItsFirstSetsLogged) {
  const Date now = at(18, 0);
  // 24 min 18 s before 18:00, so the start is 17:35:42 and the logged sets fall at 17:40:42 and
  // 17:45:42.
  const Date started = now - 1458;
  struct Case {
    const char* why;
    std::string exerciseID;
    int64_t sessionMinutes;
    // One entry per set of the exercise, empty for a set still open, so comparing the lists also
    // checks the number of sets.
    std::vector<std::optional<Date>> logged;
  };
  const std::vector<Case> cases{
      {"two of four sets", "barbell-row", 55, {started + 300, started + 600, std::nullopt, std::nullopt}},
      {"a lift of one set", "barbell-row", 10, {started + 300}},
      {"a body-weight lift", "pull-up", 55, {started + 300, started + 600, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    AppData data = oneLift(c.exerciseID, 3, c.sessionMinutes);
    workoutInProgress(data, now, calendar);
    ASSERT_TRUE(data.activeSession) << c.why;
    const WorkoutSession& session = *data.activeSession;
    EXPECT_EQ(session.startedAt, started) << c.why;
    EXPECT_FALSE(session.finishedAt) << c.why;
    EXPECT_EQ(session.id, "00000001-0000-4000-8000-000000000000") << c.why;
    ASSERT_EQ(session.exercises.size(), 1u) << c.why;
    std::vector<std::optional<Date>> done;
    for (const SessionSet& set : session.exercises[0].sets) {
      done.push_back(set.completedAt);
      if (set.completedAt) {
        // Tests that a weight is present, not that it is above zero, so a body-weight set logged
        // with 0 kg passes.
        EXPECT_TRUE(set.weight) << c.why;
      }
    }
    EXPECT_EQ(done, c.logged) << c.why;
    // The open workout belongs in `activeSession` alone; it must not count as history yet.
    EXPECT_TRUE(data.sessions.empty()) << c.why;
  }

  AppData empty = oneLift("barbell-row", 3);
  empty.program.workouts.clear();
  workoutInProgress(empty, now, calendar);
  EXPECT_FALSE(empty.activeSession) << "no workouts: no session";
}

TEST_F(DemoWorkoutTest, TheSameDayGivesTheSameWorkoutDespiteRandomIds) {
  // The engine names what it starts with random UUIDs; the sample numbers them instead.
  AppData a = oneLift("barbell-row", 3);
  // Copied before either run, so both documents start out equal and any difference must come from
  // the runs themselves.
  AppData b = a;
  uint64_t sa = DemoData::seed, sb = DemoData::seed;
  dayWorkout(a, day, calendar, sa);
  dayWorkout(b, day, calendar, sb);
  workoutInProgress(a, at(18, 0), calendar);
  workoutInProgress(b, at(18, 0), calendar);
  EXPECT_EQ(a, b);
  // One closed session stands at index 0, so the open one takes index 1 and is numbered 2.
  EXPECT_EQ(a.activeSession->id, "00000002-0000-4000-8000-000000000000") << "the index after the last session";
}

}  // namespace
}  // namespace kova
