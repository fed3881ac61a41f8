/*
 * Checks the figures of a session summary from the bottom up: the load of a set, its estimated
 * maximum, the volume, the best set, and then whole summaries against earlier sessions. Most
 * summary tests share the document built by `history`, whose volumes and bench press best are the
 * base for the expected numbers, and change their own copy of it. The last test holds `summaries`,
 * which carries results forward by start time, to the same answers as `summary` called for each
 * session.
 */
#include "core/workouts/session_summary.h"

#include <gtest/gtest.h>

#include "core/training/exercise_library.h"
#include "core/workouts/set_logging.h"
#include "core/workouts/workouts_test_support.h"

namespace kova {
namespace {

using namespace workouts_test;

// The catalogue's definition of a lift. The tables below pass `nullptr` themselves for a lift
// without one.
const ExerciseDefinition* lift(const char* id) { return ExerciseLibrary::definition(id); }

TEST(EffectiveLoad, ByLoadMode) {
  const struct {
    const ExerciseDefinition* definition;
    double weight, bodyWeight, load;
  } cases[] = {
      {nullptr, 50, 80, 50},
      {lift("bench-press"), 100, 80, 100},
      {lift("db-curl"), 20, 80, 40},
      {lift("assisted-pull-up"), -20, 80, 60},  // fraction 1.0
      {lift("push-up"), 0, 80, 52},             // fraction 0.65
      {lift("push-up"), -70, 80, 0},
  };
  // At 80 kg body weight a push-up moves 0.65 × 80 = 52 kg. With -70 kg the sum is -18, which is
  // cut to 0. The curl counts both hands, 2 × 20 = 40.
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(Workouts::effectiveLoad(c.definition, c.weight, c.bodyWeight), c.load) << c.weight;
  }
  // Fraction 0.7 at 80 kg body weight: −20 kg of assistance leaves 36 kg, −70 kg leaves nothing.
  ExerciseDefinition assisted = *lift("assisted-pull-up");
  // `assisted` is a copy, so the changed fraction stays out of the catalogue that the other tests
  // read.
  assisted.loadMode = LoadMode::bodyweight(0.7);
  EXPECT_DOUBLE_EQ(Workouts::effectiveLoad(&assisted, -20, 80), 36);
  EXPECT_DOUBLE_EQ(Workouts::effectiveLoad(&assisted, -70, 80), 0);
  // The load is 0.7 × 80 - 70 = -14 kg. It is tested before the reps, so five reps still give an
  // unloaded estimate of 0.
  EXPECT_EQ(Workouts::estimatedMax(5, &assisted, -70, 80), (Workouts::MaxEstimate{false, 0}));
}

TEST(EstimatedMax, PerHandLoadsAreNotDoubled) {
  const struct {
    int64_t reps;
    const ExerciseDefinition* definition;
    double weight;
    Workouts::MaxEstimate estimate;
  } cases[] = {
      {10, lift("db-curl"), 20, {true, 20 * (1 + 10.0 / 30)}},
      {1, lift("bench-press"), 100, {true, 100}},
      {0, lift("bench-press"), 100, {true, 0}},
      {-2, nullptr, 100, {true, 0}},
      {5, nullptr, 0, {false, 0}},
      {12, lift("push-up"), 0, {true, 52 * (1 + 12.0 / 30)}},
  };
  // Load and reps fail differently: no load gives `loaded` false, while 0 or -2 reps at 100 kg
  // stay loaded with a value of 0. The curl is estimated from 20 kg, about 26.7, and not from the
  // 40 kg it adds to the volume.
  for (const auto& c : cases) EXPECT_EQ(Workouts::estimatedMax(c.reps, c.definition, c.weight, 80), c.estimate);
}

TEST(Volume, RepsTimesEffectiveLoadOverDoneSets) {
  const WorkoutSession done = session("A", kMorning,
                                      {exercise("db-curl", {doneSet(20, 10), openSet(20, 10)}),
                                       exercise("bench-press", {doneSet(100, 5), doneSet(std::nullopt, 5)}),
                                       exercise("my-own-lift", {doneSet(10, 3)})});
  // The curls give 10 × 2 × 20 = 400, the bench 5 × 100 = 500 and the lift without a definition 3
  // × 10 = 30. The open set and the done set without a weight add 0.
  EXPECT_DOUBLE_EQ(Workouts::volume(done, 80), 400 + 500 + 30);
}

TEST(BestSet, HighestEstimateEarliestOfEqualDoneSets) {
  // The two sets of five estimate 116.7 kg each and beat the heavier single at 110. The open set
  // would reach 175 if it counted.
  const SessionExercise press = exercise("bench-press", {doneSet(100, 5, kMorning + 1), doneSet(110, 1, kMorning + 2),
                                                         doneSet(100, 5, kMorning + 3), openSet(150, 5)});
  const std::optional<Workouts::BestSet> best = Workouts::bestSet(press, 80);
  ASSERT_TRUE(best);
  // The first and third sets differ only in when they were done, so the completion time shows
  // which was taken. A later set must be strictly better to replace the one found.
  EXPECT_EQ(best->set, doneSet(100, 5, kMorning + 1));
  EXPECT_DOUBLE_EQ(best->estimate, 100 * (1 + 5.0 / 30));
  EXPECT_FALSE(Workouts::bestSet(exercise("bench-press", {openSet(100, 5)}), 80));
}

// A document with two earlier full-body-a sessions and an earlier session of another workout,
// the bench press at an estimate of 100 kg at its best.
AppData history() {
  AppData data;
  data.settings.bodyweight = 80;
  // Session A has a volume of 100 + 270 = 370 and B one of 320 + 400 = 720. The bench best is the
  // single at 100: 90 kg × 3 estimates 99, and 80 kg × 4 about 90.7. Tests that change a session
  // by position rely on this stored order.
  data.sessions = {
      session("A", kMorning - 5 * 86400, {exercise("bench-press", {doneSet(100, 1), doneSet(90, 3)})}, std::string("fb-a")),
      session("B", kMorning - 3 * 86400, {exercise("bench-press", {doneSet(80, 4)}), exercise("db-curl", {doneSet(20, 10)})},
              std::string("fb-a")),  // volume 320 + 400
      session("C", kMorning - 2 * 86400, {exercise("leg-extension", {doneSet(50, 10)})}, std::string("fb-b")),
  };
  return data;
}

TEST(Summary, VersusTheLastSessionOfTheSameWorkout) {
  AppData data = history();
  WorkoutSession today = session("T", kMorning, {exercise("db-curl", {doneSet(20, 10), doneSet(20, 8)})},
                                 std::string("fb-a"));  // 720 kg
  today.exercises.push_back(exercise("bench-press", {doneSet(70, 8)}));  // 560 kg
  SessionSummary summary = Workouts::summary(today, data);
  EXPECT_DOUBLE_EQ(summary.volume, 1280);
  EXPECT_EQ(summary.sets, 3);
  ASSERT_TRUE(summary.versusLast);
  // B is the latest stored "fb-a" session, so 1280 is set against 720, about 77.8 % more. A's 370
  // does not enter.
  EXPECT_NEAR(*summary.versusLast, (1280.0 / 720 - 1) * 100, 1e-9);

  // Volume 2000 against 1600 is 25 % more.
  data.sessions[1].exercises = {exercise("bench-press", {doneSet(100, 16)})};
  today.exercises = {exercise("bench-press", {doneSet(100, 20)})};
  EXPECT_DOUBLE_EQ(*Workouts::summary(today, data).versusLast, 25);

  // A last comparable session of volume 0 gives no change, and so does a first session.
  data.sessions[1].exercises = {exercise("bench-press", {openSet(100, 16)})};
  // The open set leaves B with a volume of 0, and the change is left out because it would divide
  // by that. The search does not go back to A for another base.
  EXPECT_FALSE(Workouts::summary(today, data).versusLast);
  today.workoutID = "fb-new";
  EXPECT_FALSE(Workouts::summary(today, data).versusLast);
}

TEST(Summary, WithoutAWorkoutTheNameFindsTheLastComparableSession) {
  AppData data = history();
  data.sessions[0].workoutID.reset();
  data.sessions[0].name = "Quick press";  // 100 + 270 kg
  WorkoutSession today = session("T", kMorning, {exercise("bench-press", {doneSet(74, 5)})}, std::nullopt, "Quick press");
  // Today's 74 × 5 = 370 equals A's volume, so the change is present and 0, which differs from
  // having none.
  EXPECT_DOUBLE_EQ(*Workouts::summary(today, data).versusLast, 0);
  today.name = "Other";
  EXPECT_FALSE(Workouts::summary(today, data).versusLast);

  // The name alone decides for a free session; a session of a workout never compares with one
  // that had none, whatever its name.
  today.name = "Quick press";
  data.sessions[1].name = "Quick press";  // 720 kg, later in the document
  // B still has its workout id, but a session without one is matched by name whatever the other
  // holds. B is stored after A and is taken, about -48.6 %.
  EXPECT_NEAR(*Workouts::summary(today, data).versusLast, (370.0 / 720 - 1) * 100, 1e-9);
  today.workoutID = "fb-a";
  data.sessions[1].workoutID = "fb-b";
  // With A's id reset and B moved to "fb-b", no stored session has "fb-a". The equal names are not
  // used as a fallback.
  EXPECT_FALSE(Workouts::summary(today, data).versusLast);
}

TEST(Summary, LeavesOutItselfAndLaterSessions) {
  AppData data = history();
  const WorkoutSession today =
      session("T", kMorning, {exercise("leg-extension", {doneSet(50, 10)})}, std::string("fb-b"));
  data.sessions.push_back(today);
  data.sessions.push_back(session("L", kMorning + 86400, {exercise("leg-extension", {doneSet(10, 10)})},
                                  std::string("fb-b")));
  // The search from the end meets L, then the stored copy of today, then C. L started later and
  // the copy has the same id, so C with its equal volume is the base.
  EXPECT_DOUBLE_EQ(*Workouts::summary(today, data).versusLast, 0);
}

TEST(Summary, RecordsOnlyAboveTheEarlierBestByMoreThanTheMargin) {
  const AppData data = history();
  const struct {
    double weight;
    bool record;
  } cases[] = {{100.04, false}, {100.05, false}, {100.1, true}, {120, true}};
  // The earlier best is 100, so the limit is 100 × 1.0005 = 100.05 and has to be exceeded. Singles
  // are used because their estimate is the weight itself.
  for (const auto& c : cases) {
    const WorkoutSession today = session("T", kMorning, {exercise("bench-press", {doneSet(c.weight, 1)})});
    const SessionSummary summary = Workouts::summary(today, data);
    ASSERT_EQ(summary.records.size(), c.record ? 1u : 0u) << c.weight;
    if (c.record) {
      EXPECT_EQ(summary.records[0],
                (LiftRecord{"bench-press", "Barbell bench press", c.weight, 1, Workouts::setText(c.weight, 1)}));
    }
  }
  const LiftRecord expected{"bench-press", "Barbell bench press", 100.1, 1, "100.1 kg × 1"};
  EXPECT_EQ(Workouts::summary(session("T", kMorning, {exercise("bench-press", {doneSet(100.1, 1)})}), data).records,
            std::vector<LiftRecord>{expected});
}

TEST(Summary, OneRecordPerLiftAndNoneForAFirstTime) {
  const AppData data = history();
  const WorkoutSession firstTime = session("T", kMorning, {exercise("back-squat", {doneSet(200, 5)})});
  // Without an earlier best there is nothing to beat, so even 200 kg makes no record.
  EXPECT_TRUE(Workouts::summary(firstTime, data).records.empty());

  // The first press makes no record, so the second is judged on its own best set; a third press,
  // after the record, is passed over.
  const WorkoutSession twice =
      session("T", kMorning, {exercise("bench-press", {doneSet(90, 1)}), exercise("bench-press", {doneSet(105, 1)}),
                              exercise("bench-press", {doneSet(130, 1)})});
  const std::vector<LiftRecord> records = Workouts::summary(twice, data).records;
  // Each entry is judged against the earlier sessions' 100: 90 fails, 105 passes, and 130 is
  // skipped because the lift already has its record.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].weight, 105);
}

TEST(Summary, RecordOfABodyWeightSetWithoutWeightOrALiftOutsideTheCatalogue) {
  AppData data;
  data.settings.bodyweight = 80;
  data.sessions = {session("A", kMorning - 86400, {exercise("push-up", {doneSet(0, 10)}), exercise("my-own-lift", {doneSet(10, 5)})})};
  const WorkoutSession today =
      session("T", kMorning, {exercise("push-up", {doneSet(std::nullopt, 12)}), exercise("my-own-lift", {doneSet(12, 5)})});
  // The push-up rises from 52 × (1 + 10 ÷ 30), about 69.3, to 52 × 1.4 = 72.8. Its missing weight
  // is stored as 0, while the text is made from the optional and shows a dash. The lift without a
  // definition goes by its id.
  EXPECT_EQ(Workouts::summary(today, data).records,
            (std::vector<LiftRecord>{{"push-up", "Push-up", 0, 12, "– × 12"}, {"my-own-lift", "my-own-lift", 12, 5, "12 kg × 5"}}));
}

TEST(Summary, MinutesFromTheFinishTheLastSetOrTheStart) {
  WorkoutSession done = session("T", kMorning, {exercise("db-curl", {doneSet(10, 10, kMorning + 600), doneSet(10, 10, kMorning + 1770)})});
  // Without a finish the last completed set ends the session: 1770 s is 29.5 min, rounded up to
  // 30.
  EXPECT_EQ(Workouts::summary(done, AppData{}).minutes, 30);  // 29.5 minutes
  done.finishedAt = Date(kMorning + 3000);
  EXPECT_EQ(Workouts::summary(done, AppData{}).minutes, 50);
  done.finishedAt = Date(kMorning + 20);
  // A finish is used even when sets were completed after it. Here 20 s rounds to 0 minutes and is
  // raised to 1.
  EXPECT_EQ(Workouts::summary(done, AppData{}).minutes, 1);

  const WorkoutSession nothing = session("N", kMorning, {exercise("db-curl", {openSet(10, 10)})}, std::nullopt, "Curls");
  // No finish and no completed set leave the end at the start, so the length is the minimum of 1.
  // The document has earlier curls, but a lift without a done set is not judged for a record.
  EXPECT_EQ(Workouts::summary(nothing, history()), (SessionSummary{"Curls", 1, 0, 0, std::nullopt, {}}));
}

TEST(Summaries, EverySessionAsSummaryGivesIt) {
  // Stored out of start order, with equal starts (which do not count against each other), free
  // sessions compared by name, records that a later stored but earlier started session sets up,
  // a repeated id and a lift outside the catalogue.
  const double day = 86400;
  AppData data;
  data.settings.bodyweight = 80;
  data.sessions = {
      session("C", kMorning + 2 * day, {exercise("bench-press", {doneSet(102.5, 5)}), exercise("push-up", {doneSet(0, 15)})},
              std::string("fb-a")),
      session("A", kMorning, {exercise("bench-press", {doneSet(100, 5), doneSet(100, 6)})}, std::string("fb-a")),
      session("B", kMorning + day, {exercise("bench-press", {doneSet(110, 5)}), exercise("push-up", {doneSet(5, 12)})},
              std::nullopt, "Quick press"),
      session("D", kMorning + day, {exercise("bench-press", {doneSet(120, 5)})}, std::string("fb-a")),
      session("E", kMorning + 3 * day, {exercise("bench-press", {doneSet(125, 5), openSet(130, 5)})}, std::nullopt,
              "Quick press"),
      session("A", kMorning + 4 * day, {exercise("bench-press", {doneSet(130, 5)})}, std::string("fb-a")),
      session("F", kMorning + 5 * day, {exercise("my-own-lift", {doneSet(40, 8)}), exercise("bench-press", {openSet(1, 1)})},
              std::string("fb-a")),
      session("G", kMorning + 6 * day, {exercise("my-own-lift", {doneSet(45, 8)})}, std::string("fb-a")),
  };
  const std::vector<SessionSummary> all = Workouts::summaries(data);
  ASSERT_EQ(all.size(), data.sessions.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    // The whole summary is compared, its doubles without a tolerance. Both ways must therefore add
    // up volumes in the same order and pick the same base session. The index also checks that
    // results come back in stored order and not by start.
    EXPECT_EQ(all[i], Workouts::summary(data.sessions[i], data)) << data.sessions[i].id;
  }
  // The fixture holds what it is meant to: records, and comparisons both ways.
  EXPECT_EQ(all[0].records.size(), 0u);  // 102.5 after D's 120 the day before
  // D's 120 × 5 estimates 140 against 120 from A's six reps at 100.
  EXPECT_EQ(all[3].records.size(), 1u);  // 120 after A's 100 (B started at the same moment)
  EXPECT_TRUE(all[4].versusLast);        // E against B by name
  // G estimates 57 kg against about 50.7 in F, so the best is carried forward by id even without a
  // definition.
  EXPECT_EQ(all[7].records.size(), 1u);  // the lift outside the catalogue
  EXPECT_TRUE(Workouts::summaries(AppData{}).empty());
}

}  // namespace
}  // namespace kova
