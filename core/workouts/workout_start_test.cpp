/*
 * Checks starting, prescribing, replacing and adding lifts, on documents decoded from "{}" and on
 * sessions built by hand. Many expectations are computed by a second route rather than written
 * out: a lift prescribed alone, the engine called directly, or the planner's own candidate list. A
 * change in the engine's rules therefore moves both sides together, while a change in what is fed
 * to the engine or planner shows as a difference. Time and calendar are fixed, so day counts come
 * out the same on each run. Prescribed lifts draw new ids, so comparing whole records needs the
 * ids copied across first.
 */
#include "core/workouts/workout_start.h"

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/training/exercise_library.h"
#include "core/training/planner.h"
#include "core/training/progression_engine.h"
#include "core/workouts/lift_history.h"
#include "core/workouts/workouts_test_support.h"

namespace kova {
namespace {

using namespace workouts_test;

const Calendar& cal() { return testing::berlin(); }
// The same instant that `doneSet` stamps on a set when no time is given; past sessions are placed
// by subtracting multiples of 86400 seconds from it.
const Date now(kMorning);

// With no history and no tunings there is nothing to derive a weight from, so each lift must come
// out in the calibration phase.
TEST(Start, DefaultDocumentStartsSevenLiftsThatFindTheirWeight) {
  // Must be alive before `start` runs. The session is expected to hold the first counted id, so
  // decoding and planning may draw none, and `start` must draw the session's id ahead of those for
  // its exercises and sets.
  CountingIDs ids;
  const AppData data = AppData::decode("{}");
  const PlannedWorkout planned = *Workouts::planned(0, data);
  const WorkoutSession session = Workouts::start(planned, data, now, cal());

  EXPECT_EQ(session.id, countedUUID(1));
  EXPECT_EQ(session.workoutID, "full-body-a");
  EXPECT_EQ(session.name, planned.workout.name);
  EXPECT_EQ(session.startedAt, now);
  EXPECT_FALSE(session.finishedAt);
  EXPECT_FALSE(session.structure);
  // Has to stop the test on failure, because the loop below indexes both lists up to 6.
  ASSERT_EQ(session.exercises.size(), 7u);
  std::vector<std::string> fittedIDs;
  for (std::size_t i = 0; i < 7; ++i) {
    const FittedExercise& fitted = planned.fitted.exercises[i];
    const SessionExercise& lift = session.exercises[i];
    const ExerciseDefinition& definition = *ExerciseLibrary::definition(fitted.exerciseID);
    fittedIDs.push_back(fitted.exerciseID);
    EXPECT_EQ(lift.exerciseID, fitted.exerciseID);
    EXPECT_EQ(lift.headline, "Find your weight") << lift.exerciseID;
    EXPECT_EQ(lift.phase, SessionPhase::calibration());
    EXPECT_TRUE(lift.previous.empty());
    EXPECT_FALSE(lift.swappedOut);
    EXPECT_EQ(lift.restSeconds, definition.restSeconds());
    ASSERT_EQ(lift.sets.size(), static_cast<std::size_t>(fitted.sets));
    for (const SessionSet& set : lift.sets) {
      ASSERT_TRUE(set.target);
      EXPECT_FALSE(set.target->weight);
      // The target has no weight in either case; only the open set differs, with 0 for a
      // body-weight exercise and nothing for a loaded one, so that the lifter fills it in.
      EXPECT_EQ(set.weight, definition.loadMode.isBodyweight() ? std::optional<double>(0) : std::nullopt);
      EXPECT_EQ(set.reps, set.target->reps);
      EXPECT_FALSE(set.completedAt);
    }
  }
  EXPECT_EQ(session.planned, fittedIDs);
}

TEST(Start, EachLiftAsPrescribingItAlone) {
  // A history out of document order, lifts done twice in a session, a lift whose muscle was
  // trained later by another exercise: start walks the sessions once for all lifts and must
  // give what prescribing each lift on its own gives.
  AppData data = AppData::decode("{}");
  const PlannedWorkout planned = *Workouts::planned(0, data);
  const auto& lifts = planned.fitted.exercises;
  // Even weeks do every lift, odd weeks every second one starting with the first, so the lifts end
  // up with histories of different lengths. The load climbs from 40 in week 0 to 52.5 in week 5.
  for (int week = 0; week < 6; ++week) {
    std::vector<SessionExercise> done;
    for (std::size_t i = 0; i < lifts.size(); i += 1 + static_cast<std::size_t>(week % 2)) {
      const double load = 40 + 2.5 * week;
      done.push_back(exercise(lifts[i].exerciseID, {doneSet(load, 10), doneSet(load, 9), openSet(load, 8)}));
      // Week 3 logs each of its lifts a second time in the same session, at 37.5 after 47.5, so a
      // single walk over the sessions has to deal with two entries for one id.
      if (week == 3) done.push_back(exercise(lifts[i].exerciseID, {doneSet(load - 10, 12)}));
    }
    // Sessions begin 40, 34, 28, 22, 16 and 10 days before `now`, for weeks 0 to 5.
    data.sessions.push_back(session(std::to_string(week), kMorning - (40 - 6.0 * week) * 86400, std::move(done)));
  }
  // The list now runs 40, 16, 28, 22, 34, 10 days back, so code that takes list position for age
  // would pick the wrong logs.
  std::swap(data.sessions[1], data.sessions[4]);
  data.sessions.push_back(session("late", kMorning - 2 * 86400, {exercise("db-bench-press", {doneSet(20, 10)})}));

  const WorkoutSession started = Workouts::start(planned, data, now, cal());
  ASSERT_EQ(started.exercises.size(), lifts.size());
  // The first lift is done in every week, so it must have left calibration. Without this check the
  // comparison below could pass on lifts that all lack a history.
  EXPECT_NE(started.exercises[0].headline, "Find your weight");
  EXPECT_FALSE(started.exercises[0].previous.empty());
  for (std::size_t i = 0; i < lifts.size(); ++i) {
    SessionExercise alone = *Workouts::prescribe(lifts[i].exerciseID, lifts[i].sets, data, now, cal());
    alone.id = started.exercises[i].id;
    // Bounded by both sizes: if the set counts differ, the loop stays in range and the comparison
    // after it reports the mismatch.
    for (std::size_t k = 0; k < alone.sets.size() && k < started.exercises[i].sets.size(); ++k) {
      alone.sets[k].id = started.exercises[i].sets[k].id;
    }
    EXPECT_EQ(started.exercises[i], alone) << lifts[i].exerciseID;
  }

  // Prescribing several lifts at once gives each what prescribing it alone gives; a foreign id
  // is left out.
  std::set<std::string, std::less<>> ids{"my-own-lift", "db-bench-press"};
  for (const FittedExercise& lift : lifts) ids.insert(lift.exerciseID);
  const auto each = Workouts::prescribeEach(ids, 3, data, now, cal());
  // Measured against the set's own size because "db-bench-press" may also be among the planned
  // lifts, where it counts once; only "my-own-lift" drops out.
  EXPECT_EQ(each.size(), ids.size() - 1);
  EXPECT_FALSE(each.count("my-own-lift"));
  for (const auto& [id, prescribed] : each) {
    SessionExercise alone = *Workouts::prescribe(id, 3, data, now, cal());
    alone.id = prescribed.id;
    ASSERT_EQ(alone.sets.size(), prescribed.sets.size()) << id;
    for (std::size_t k = 0; k < alone.sets.size(); ++k) alone.sets[k].id = prescribed.sets[k].id;
    EXPECT_EQ(prescribed, alone) << id;
  }

  // The prescriptions alone, as a reader that stores nothing takes them, are the ones the
  // prescribed lifts were built from; a body-weight lift without a logged weight opens at 0 kg.
  ids.insert("push-up");
  const auto built = Workouts::prescribeEach(ids, 3, data, now, cal());
  const auto prescriptions = Workouts::prescriptionsEach(ids, 3, data, now, cal());
  // Equal sizes, together with `built.at(id)` finding each id below, show that both calls cover
  // exactly the same lifts. "my-own-lift" is still in `ids` and is left out by both.
  ASSERT_EQ(prescriptions.size(), built.size());
  for (const auto& [id, prescription] : prescriptions) {
    const SessionExercise& lift = built.at(id);
    EXPECT_EQ(prescription.headline, lift.headline) << id;
    EXPECT_EQ(prescription.reason, lift.reason) << id;
    EXPECT_EQ(prescription.phase, lift.phase) << id;
    ASSERT_EQ(prescription.sets.size(), lift.sets.size()) << id;
    for (std::size_t k = 0; k < lift.sets.size(); ++k) {
      EXPECT_EQ(lift.sets[k].target, prescription.sets[k]) << id;
      EXPECT_EQ(Workouts::openWeight(prescription.sets[k], *ExerciseLibrary::definition(id)), lift.sets[k].weight) << id;
      EXPECT_EQ(prescription.sets[k].reps, lift.sets[k].reps) << id;
    }
  }
  ASSERT_TRUE(built.count("push-up"));
  EXPECT_EQ(built.at("push-up").sets.front().weight, std::optional<double>(0.0));
}

TEST(Start, ForeignIdsAreSkipped) {
  const AppData data = AppData::decode("{}");
  PlannedWorkout planned = *Workouts::planned(0, data);
  planned.fitted.exercises = {FittedExercise{"no-such-lift", 3, std::nullopt, false},
                              FittedExercise{"db-curl", 2, std::nullopt, false}};
  WorkoutSession session = Workouts::start(planned, data, now, cal());
  ASSERT_EQ(session.exercises.size(), 1u);
  // `planned` records what was built, not what was asked for, so the skipped id must not appear in
  // it.
  EXPECT_EQ(session.planned, std::vector<std::string>{"db-curl"});

  planned.fitted.exercises = {FittedExercise{"no-such-lift", 3, std::nullopt, false}};
  session = Workouts::start(planned, data, now, cal());
  EXPECT_TRUE(session.exercises.empty());
  EXPECT_EQ(session.planned, std::vector<std::string>{});
}

TEST(Prescribe, FollowsTheHistoryOfFinishedSessionsOnly) {
  AppData data = AppData::decode("{}");
  const Date lastWeek = now - 7 * 86400.0;
  data.sessions = {
      session("A", (lastWeek - 7 * 86400.0).sinceReference, {exercise("bench-press", {doneSet(57.5, 5)})}),
      session("B", lastWeek.sinceReference,
              {exercise("bench-press", {doneSet(60, 8, lastWeek.sinceReference, target(60, 8, {5, 8})),
                                        doneSet(60, 8, lastWeek.sinceReference, target(60, 8, {5, 8}))})}),
  };
  // The workout in progress is no part of the history.
  data.activeSession = session("Z", now.sinceReference, {exercise("bench-press", {doneSet(100, 8)})});

  const std::optional<SessionExercise> lift = Workouts::prescribe("bench-press", 2, data, now, cal());
  ASSERT_TRUE(lift);
  const ExerciseDefinition& bench = *ExerciseLibrary::definition("bench-press");
  // The arguments spell out what `prescribe` must pass on: default tuning, since the document has
  // none for this lift, and 7 days since the muscle was trained, as session B was a week ago.
  const Prescription expected = ProgressionEngine::prescribe(
      bench, ExerciseTuning::defaults(bench), Workouts::history("bench-press", data.sessions), 2,
      LifterState{data.settings.bodyweight, 0, Readiness::normal}, SessionIntent::standard, 7, now, cal());
  EXPECT_EQ(lift->headline, expected.headline);
  EXPECT_EQ(lift->reason, expected.reason);
  EXPECT_EQ(lift->phase, expected.phase);
  ASSERT_EQ(lift->sets.size(), expected.sets.size());
  for (std::size_t i = 0; i < expected.sets.size(); ++i) {
    EXPECT_EQ(lift->sets[i].target, expected.sets[i]);
    EXPECT_EQ(lift->sets[i].weight, expected.sets[i].weight);
  }
  // Only B, the later log, is shown, not A's 57.5. The sets' targets carry a `rir` of 2, yet the
  // logged sets have none, so a target's value must not pass for something the lifter reported.
  EXPECT_EQ(lift->previous, (std::vector<LoggedSet>{{60, 8, std::nullopt, false}, {60, 8, std::nullopt, false}}));
  EXPECT_EQ(lift->restSeconds, 180);  // a heavy compound
}

TEST(Prescribe, SetCountTuningAndRest) {
  AppData data = AppData::decode("{}");
  // There is no history, so the 12 that ends this tuning is what returns as the set's weight and
  // in the headline.
  data.tunings["db-curl"] = ExerciseTuning{{10, 15}, 2, 0, 12};
  const std::optional<SessionExercise> curl = Workouts::prescribe("db-curl", 0, data, now, cal());
  ASSERT_TRUE(curl);
  ASSERT_EQ(curl->sets.size(), 1u);  // 0 sets asked for: one
  EXPECT_EQ(curl->sets[0].weight, 12);
  EXPECT_EQ(curl->headline, "Start at 12 kg each");
  EXPECT_EQ(curl->restSeconds, 75);

  EXPECT_EQ(Workouts::prescribe("machine-chest-press", 3, data, now, cal())->restSeconds, 120);
  // A negative count is raised to one set just as 0 is; `at(0)` would throw if no set were built.
  EXPECT_EQ(Workouts::prescribe("push-up", -4, data, now, cal())->sets.at(0).weight, 0);
  EXPECT_FALSE(Workouts::prescribe("no-such-lift", 3, data, now, cal()));
}

// GoogleTest builds a new fixture for each test, so each may change `live` freely. Exercise 0 has
// two done and two open sets, exercise 1 has two open and none done, which gives one case for each
// way of replacing.
class Replace : public ::testing::Test {
 protected:
  AppData data = AppData::decode("{}");
  WorkoutSession live = session("L", kMorning, {exercise("bench-press", {doneSet(60, 8), doneSet(60, 8), openSet(60, 8),
                                                                         openSet(60, 8)}),
                                                exercise("db-curl", {openSet(10, 12), openSet(10, 12)})});
};

TEST_F(Replace, AfterDoneSetsTheOldLiftStaysSwappedOutAndTheNewFollows) {
  Workouts::replaceExercise(0, "db-bench-press", live, data, now, cal());
  ASSERT_EQ(live.exercises.size(), 3u);
  EXPECT_EQ(live.exercises[0].exerciseID, "bench-press");
  EXPECT_EQ(live.exercises[0].swappedOut, true);
  // Compares whole sets, so the done ones must keep their ids and completion times while the two
  // open ones are dropped. Those two open sets are what gives the new lift its count of 2.
  EXPECT_EQ(live.exercises[0].sets, (std::vector<SessionSet>{doneSet(60, 8), doneSet(60, 8)}));
  EXPECT_EQ(live.exercises[1].exerciseID, "db-bench-press");
  EXPECT_EQ(live.exercises[1].sets.size(), 2u);
  EXPECT_FALSE(live.exercises[1].swappedOut);
  EXPECT_EQ(live.exercises[2].exerciseID, "db-curl");
}

TEST_F(Replace, WithoutDoneSetsTheNewLiftTakesThePlace) {
  Workouts::replaceExercise(1, "cable-curl", live, data, now, cal());
  ASSERT_EQ(live.exercises.size(), 2u);
  EXPECT_EQ(live.exercises[1].exerciseID, "cable-curl");
  EXPECT_EQ(live.exercises[1].sets.size(), 2u);

  // An exercise without sets is replaced by one set.
  live.exercises[1].sets.clear();
  Workouts::replaceExercise(1, "hammer-curl", live, data, now, cal());
  EXPECT_EQ(live.exercises[1].exerciseID, "hammer-curl");
  EXPECT_EQ(live.exercises[1].sets.size(), 1u);
}

TEST_F(Replace, BadIndexOrForeignIdChangesNothing) {
  const WorkoutSession before = live;
  // Two exercises make 2 the first index past the end; -1 covers the other side.
  Workouts::replaceExercise(2, "cable-curl", live, data, now, cal());
  Workouts::replaceExercise(-1, "cable-curl", live, data, now, cal());
  // Exercise 0 has done sets, so marking it swapped out or trimming it before the new id is looked
  // up would show as a change here.
  Workouts::replaceExercise(0, "no-such-lift", live, data, now, cal());
  Workouts::addExercise("no-such-lift", live, data, now, cal());
  EXPECT_EQ(live, before);
}

TEST_F(Replace, AddingAppendsThreeSets) {
  Workouts::addExercise("leg-extension", live, data, now, cal());
  ASSERT_EQ(live.exercises.size(), 3u);
  EXPECT_EQ(live.exercises[2].exerciseID, "leg-extension");
  EXPECT_EQ(live.exercises[2].sets.size(), 3u);
}

TEST(SwapOptions, FirstCandidatesOfThePlannerOverAllEquipment) {
  const ExerciseDefinition& bench = *ExerciseLibrary::definition("bench-press");
  const std::set<Equipment> everything(allEquipment().begin(), allEquipment().end());
  const std::set<std::string> excluded{"db-bench-press"};
  // The expected list comes from the planner itself, so this test pins the order, the exclusion
  // and the cut at the limit, not how candidates are ranked.
  const std::vector<ExerciseDefinition> all =
      Planner::swapCandidates(bench, everything, excluded, ExerciseLibrary::all());
  // At least four candidates are needed for a limit of 3 to really cut something off, and for
  // `all[2]` to exist.
  ASSERT_GE(all.size(), 4u);
  EXPECT_EQ(Workouts::swapOptions("bench-press", excluded, 3),
            (std::vector<std::string>{all[0].id, all[1].id, all[2].id}));
  EXPECT_EQ(Workouts::swapOptions("bench-press", excluded, 1000).size(), all.size());
  EXPECT_TRUE(Workouts::swapOptions("bench-press", {}, 0).empty());
  EXPECT_TRUE(Workouts::swapOptions("no-such-lift", {}, 3).empty());
}

}  // namespace
}  // namespace kova
