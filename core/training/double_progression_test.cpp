#include "core/training/double_progression.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/training/engine_test_support.h"

namespace kova {
namespace {

using namespace engine_test;

using Weights = std::vector<std::optional<double>>;
using Ids = std::vector<std::string>;

const char kAddARepReason[] =
    "Same load as last time, one more rep where you can. When every set reaches 12, the load goes "
    "up.";
const char kStallSentence[] =
    " This lift has not moved in three sessions. Look at sleep and calories before changing the "
    "plan.";
const char kRoughDayReason[] =
    "You marked today as a rough day. Match last time and leave one more rep in reserve than "
    "usual.";

// The double progression of `logs` (oldest first), built on the last of them.
Prescription progressed(const std::vector<ExerciseLog>& logs, const LiftContext& lift = context(),
                        const std::optional<std::string>& note = std::nullopt) {
  return ProgressionEngine::progress(lift, logs.back(), logs, note);
}

Prescription progressed(const std::vector<LoggedSet>& sets, const LiftContext& lift = context()) {
  return progressed(std::vector<ExerciseLog>{log(sets)}, lift);
}

// A compound body-weight lift moving 0.65 of the body, rep range 8 to 15.
LiftContext bodyweightLift() {
  ExerciseDefinition lift = barbellLift();
  lift.equipment = Equipment::bodyweight;
  lift.loadMode = LoadMode::bodyweight(0.65);
  lift.repRange = {8, 15};
  return context(lift, tuning({8, 15}, 2.5, 0));
}

// One log of a single 10-rep set at 2 in reserve whose estimate is `estimate`.
ExerciseLog estimated(double estimate, SessionPhase phase = SessionPhase::normal()) {
  return log({set(estimate / 1.4, 10, 2)}, phase);
}

TEST(DoubleProgression, AddsARepSetBySet) {
  Prescription p = progressed({set(100, 10, 2), set(100, 9, 1), set(100, 8, 1)});
  EXPECT_EQ(weightsOf(p.sets), Weights(3, 100.0));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{11, 10, 9}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(p.action, ProgressionAction::addReps);
  EXPECT_EQ(p.phase, SessionPhase::normal());
  EXPECT_EQ(p.headline, "Add a rep");
  EXPECT_EQ(p.reason, kAddARepReason);
  EXPECT_EQ(p.evidenceIDs, (Ids{"progression", "proximity"}));
  EXPECT_FALSE(p.stalled);

  // Two easy sets add two reps each, and the third set repeats the last.
  Prescription easy = progressed({set(100, 8, 3), set(100, 8, 3)});
  EXPECT_EQ(repsOf(easy.sets), (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(easy.headline, "Add reps");

  // Only the top sets count: a lighter back-off set neither adds reps nor decides the branch.
  Prescription topOnly = progressed({set(100, 11, 2), set(80, 5, 0)});
  EXPECT_EQ(repsOf(topOnly.sets), (std::vector<int>{12, 12, 12}));
}

TEST(DoubleProgression, AddsLoadOnceEverySetReachedTheTop) {
  Prescription p = progressed(sets(3, set(100, 12, 2)));
  EXPECT_EQ(weightsOf(p.sets), Weights(3, 102.5));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(p.action, ProgressionAction::addLoad);
  EXPECT_EQ(p.headline, "Add 2.5 kg");
  EXPECT_EQ(p.reason,
            "Every set reached 12 reps at 100 kg, the top of your range. The load goes up and the "
            "reps start again from 10.");
  EXPECT_EQ(p.evidenceIDs, (Ids{"progression"}));

  // Reps far above the range take up to three steps within 10 % of today's load, and keep the
  // reps the estimate allows even below the range.
  Prescription far = progressed(sets(3, set(100, 20, 2)));
  EXPECT_EQ(weightsOf(far.sets), Weights(3, 107.5));
  EXPECT_EQ(repsOf(far.sets), (std::vector<int>{12, 12, 12}));
  EXPECT_EQ(far.headline, "Add 7.5 kg");

  // Reps far above the range force a step even when the next load leaves fewer reps than the
  // range; the reps then stay as the estimate allows, and the reason names the range's lower end.
  Prescription forced = progressed({set(100, 18, 0)}, context(barbellLift(), tuning({8, 12}, 25, 20), 1));
  EXPECT_EQ(forced.sets, (std::vector<SetTarget>{{125, 6, {6, 12}, 2, false}}));
  EXPECT_EQ(forced.headline, "Add 25 kg");
  EXPECT_EQ(forced.reason,
            "Every set reached 12 reps at 100 kg, the top of your range. The load goes up and the "
            "reps start again from 8.");
}

TEST(DoubleProgression, TheLastSetGoesAllOutOnlyWhenTheHistorySaysSo) {
  ExerciseDefinition safe = barbellLift();
  safe.safeToFail = true;
  std::vector<ExerciseLog> two{log(sets(3, set(100, 11, 2))), log(sets(3, set(100, 12, 2)))};
  Prescription load = progressed(two, context(safe));
  EXPECT_EQ(load.action, ProgressionAction::addLoad);
  EXPECT_EQ(reservesOf(load.sets), (std::vector<int>{2, 2, 0}));
  EXPECT_TRUE(load.sets.back().allOut);

  two.back() = log(sets(3, set(100, 10, 2)));
  Prescription rep = progressed(two, context(safe));
  EXPECT_EQ(rep.headline, "Add a rep");
  EXPECT_TRUE(rep.sets.back().allOut);
  // The big step never goes all out.
  two.back() = log(sets(3, set(100, 10, 5)));
  EXPECT_FALSE(progressed(two, context(safe)).sets.back().allOut);
}

TEST(DoubleProgression, BuildsRepsFirstWhenTheNextLoadIsTooBigAJump) {
  Prescription p = progressed(sets(3, set(6, 15, 2)),
                              context(dumbbellIsolation(), tuning({10, 15}, 2.0, 0)));
  ASSERT_EQ(p.sets.size(), 3u);
  for (const SetTarget& t : p.sets) EXPECT_EQ(t, (SetTarget{6, 16, {10, 21}, 1, false}));
  EXPECT_EQ(p.action, ProgressionAction::addReps);
  EXPECT_EQ(p.headline, "Build to 21 reps");
  EXPECT_EQ(p.reason,
            "The next weight up is a 33% jump, too much to stay in your rep range. Keep 6 kg each "
            "and build to 21 reps first. If smaller steps are available, set them for this "
            "exercise.");
  EXPECT_EQ(p.evidenceIDs, (Ids{"progression"}));
  EXPECT_FALSE(p.stalled);
}

// A lift logged at 0 kg has a current total of 0, so the next load is an unbounded step up: the
// goal is the most the rule builds to (the top of the range + 6) and the jump is written as 100 %.
TEST(DoubleProgression, BuildingRepsFromNothingGivesAFiniteGoalAndJump) {
  for (double step : {2.5, 0.0}) {
    Prescription p =
        progressed(sets(3, set(0, 12, 2)), context(barbellLift(), tuning({8, 12}, step, 0)));
    EXPECT_EQ(p.headline, "Build to 18 reps") << step;
    EXPECT_EQ(repsOf(p.sets), (std::vector<int>{13, 13, 13}));
    EXPECT_EQ(p.sets[0].repRange, (ClosedRange{8, 18}));
    EXPECT_EQ(p.reason,
              "The next weight up is a 100% jump, too much to stay in your rep range. Keep 0 kg "
              "and build to 18 reps first. If smaller steps are available, set them for this "
              "exercise.");
  }
  // The same for a body-weight lift whose assistance cancels the body's share.
  LiftContext assisted = bodyweightLift();
  Prescription p = progressed(sets(3, set(-52, 15, 2)), assisted);
  EXPECT_EQ(p.headline, "Build to 21 reps");
  EXPECT_EQ(p.reason.substr(0, 29), "The next weight up is a 100% ");
}

TEST(DoubleProgression, DropsTheLoadBelowTheRangeWithNothingLeft) {
  Prescription p = progressed({set(100, 6, 0), set(100, 5, 0)});
  EXPECT_EQ(weightsOf(p.sets), Weights(3, 85.0));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(p.action, ProgressionAction::reduceLoad);
  EXPECT_EQ(p.headline, "Drop 15 kg");
  EXPECT_EQ(p.reason,
            "You got 6 reps at 100 kg with nothing left, under your 8 to 12 range. A lighter load "
            "puts you back where reps can climb.");
  EXPECT_EQ(p.evidenceIDs, (Ids{"repRanges"}));

  // Held up by the minimum load there is nothing to drop to: add a rep instead.
  Prescription held =
      progressed({set(100, 6, 0), set(100, 5, 0)}, context(barbellLift(), tuning({8, 12}, 2.5, 100)));
  EXPECT_EQ(held.headline, "Add a rep");
  EXPECT_EQ(weightsOf(held.sets), Weights(3, 100.0));
  EXPECT_EQ(repsOf(held.sets), (std::vector<int>{7, 6, 6}));

  // Below the range with reps left is not a drop.
  EXPECT_EQ(progressed({set(100, 6, 2)}).headline, "Add a rep");
}

TEST(DoubleProgression, TakesABigStepAfterASessionFarTooEasy) {
  Prescription p = progressed(sets(3, set(100, 10, 5)));
  EXPECT_EQ(weightsOf(p.sets), Weights(3, 115.0));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(p.action, ProgressionAction::jump);
  EXPECT_EQ(p.headline, "Big step up: +15 kg");
  EXPECT_EQ(p.reason,
            "Last time you had about 5 reps in reserve at 100 kg. Sets that far from failure build "
            "little, so the load jumps to bring you within 1 to 2 reps of failure.");
  EXPECT_EQ(p.evidenceIDs, (Ids{"proximity", "rirAccuracy"}));

  // One earlier normal session that was not easy caps the step at 10 %.
  std::vector<ExerciseLog> logs{log(sets(3, set(95, 10, 3))), log(sets(3, set(100, 10, 5)))};
  Prescription capped = progressed(logs);
  EXPECT_EQ(weightsOf(capped.sets), Weights(3, 107.5));
  EXPECT_EQ(repsOf(capped.sets), (std::vector<int>{9, 9, 9}));
  EXPECT_EQ(capped.headline, "Big step up: +7.5 kg");
  // Sessions in other phases do not count against always easy.
  logs.front().phase = SessionPhase::returning(0, 3, 95, 10);
  EXPECT_EQ(progressed(logs).headline, "Big step up: +15 kg");

  // Always easy, but reserves reported below 5 leave the floor one step up: the target decides.
  EXPECT_EQ(progressed(sets(3, set(100, 10, 4))).headline, "Big step up: +5 kg");
}

TEST(DoubleProgression, AddsRepsToABodyweightLiftWithoutAddedLoad) {
  Prescription p = progressed({set(0, 12, 4), set(0, 11, 4), set(0, 10, 4)}, bodyweightLift());
  EXPECT_EQ(weightsOf(p.sets), Weights(3, 0.0));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{14, 13, 12}));
  EXPECT_EQ(p.action, ProgressionAction::addReps);
  EXPECT_EQ(p.headline, "Add 2 reps per set");
  EXPECT_EQ(p.reason,
            "Last time you had about 4 reps in reserve. Sets that far from failure build little, "
            "so the rep targets go up.");
  EXPECT_EQ(p.evidenceIDs, (Ids{"proximity"}));

  // The added reps truncate the average reserve, the reason rounds it; reps stop at the top.
  Prescription capped = progressed({set(0, 15, 5), set(0, 14, 4)}, bodyweightLift());
  EXPECT_EQ(capped.headline, "Add 2 reps per set");
  EXPECT_EQ(repsOf(capped.sets), (std::vector<int>{15, 15, 15}));
  EXPECT_EQ(capped.reason.substr(0, 27), "Last time you had about 5 r");

  // At the top of the range, or with load added, the load jumps instead.
  EXPECT_EQ(progressed(sets(3, set(0, 15, 4)), bodyweightLift()).headline, "Big step up: +5 kg");
  EXPECT_EQ(progressed(sets(3, set(10, 12, 4)), bodyweightLift()).action, ProgressionAction::jump);
}

TEST(DoubleProgression, HoldsTheNumbersOnARoughDay) {
  LiftContext low = context(barbellLift(), tuning(), 3, lifter(Readiness::low));
  Prescription top = progressed(sets(3, set(100, 12, 2)), low);
  EXPECT_EQ(weightsOf(top.sets), Weights(3, 100.0));
  EXPECT_EQ(repsOf(top.sets), (std::vector<int>{12, 12, 12}));
  EXPECT_EQ(reservesOf(top.sets), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(top.action, ProgressionAction::hold);
  EXPECT_EQ(top.headline, "Match last time");
  EXPECT_EQ(top.reason,
            "You earned a heavier load, but you marked today as a rough day. Match last time and "
            "take the increase next session.");
  EXPECT_EQ(top.evidenceIDs, (Ids{"progression"}));

  Prescription below = progressed({set(100, 10, 2), set(100, 9, 1)}, low);
  EXPECT_EQ(repsOf(below.sets), (std::vector<int>{10, 9, 9}));
  EXPECT_EQ(reservesOf(below.sets), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(below.headline, "Match last time");
  EXPECT_EQ(below.reason, kRoughDayReason);
  EXPECT_EQ(below.evidenceIDs, (Ids{"failureReview"}));

  // Readiness does not hold back a drop or a big step.
  EXPECT_EQ(progressed({set(100, 6, 0)}, low).headline, "Drop 15 kg");
  EXPECT_EQ(progressed(sets(3, set(100, 10, 5)), low).action, ProgressionAction::jump);
}

TEST(DoubleProgression, FlagsALiftThatHasNotMovedInThreeNormalSessions) {
  struct Case {
    std::vector<ExerciseLog> logs;
    bool stalled;
  };
  const Case cases[] = {
      {{estimated(120), estimated(121), estimated(120.5)}, true},
      {{estimated(120), estimated(121), estimated(121.7)}, false},
      {{estimated(120), estimated(125), estimated(121)}, false},  // within 0.5 % of one only
      {{estimated(121), estimated(120.5)}, false},
      // Only the last three normal sessions count; other phases are skipped.
      {{estimated(100), estimated(120), estimated(200, SessionPhase::calibration()),
        estimated(121), estimated(300, SessionPhase::returning(0, 3, 100, 10)),
        estimated(90, SessionPhase::maintenance()), estimated(80, SessionPhase::deload()),
        estimated(120.5)},
       true},
      {{estimated(120), estimated(121, SessionPhase::maintenance()), estimated(120.5)}, false},
  };
  for (const Case& c : cases) {
    Prescription p = progressed(c.logs);
    EXPECT_EQ(p.headline, "Add a rep");
    EXPECT_EQ(p.stalled, c.stalled) << c.logs.size();
    EXPECT_EQ(p.reason, std::string(kAddARepReason) + (c.stalled ? kStallSentence : ""));
    Prescription rough = progressed(c.logs, context(barbellLift(), tuning(), 3, lifter(Readiness::low)));
    EXPECT_EQ(rough.stalled, c.stalled);
    EXPECT_EQ(rough.reason, kRoughDayReason);
  }
  // The other branches never carry the flag.
  std::vector<ExerciseLog> logs = cases[0].logs;
  logs.back() = log(sets(3, set(120.5 / 1.4, 12, 2)));
  EXPECT_EQ(progressed(logs).action, ProgressionAction::addLoad);
  EXPECT_FALSE(progressed(logs).stalled);
}

TEST(DoubleProgression, EveryReasonStartsWithTheNote) {
  const std::string note = "The ramp felt harder than planned.";
  const LiftContext low = context(barbellLift(), tuning(), 3, lifter(Readiness::low));
  struct Case {
    std::vector<LoggedSet> sets;
    LiftContext lift;
  };
  const Case cases[] = {
      {{set(0, 12, 4)}, bodyweightLift()},
      {sets(3, set(100, 10, 5)), context()},
      {sets(3, set(100, 12, 2)), low},
      {sets(3, set(100, 12, 2)), context()},
      {sets(3, set(6, 15, 2)), context(dumbbellIsolation(), tuning({10, 15}, 2.0, 0))},
      {{set(100, 6, 0)}, context()},
      {{set(100, 10, 2)}, low},
      {{set(100, 10, 2)}, context()},
  };
  for (const Case& c : cases) {
    std::vector<ExerciseLog> logs{log(c.sets)};
    Prescription plain = progressed(logs, c.lift);
    Prescription noted = progressed(logs, c.lift, note);
    EXPECT_EQ(noted.reason, note + " " + plain.reason) << plain.headline;
    EXPECT_EQ(noted.headline, plain.headline);
    EXPECT_EQ(noted.sets, plain.sets);
  }
}

TEST(DoubleProgression, FindsTheWeightWithoutTopSets) {
  ExerciseLog empty = log({});
  Prescription p = ProgressionEngine::progress(context(), empty, {empty}, std::nullopt);
  EXPECT_EQ(p.action, ProgressionAction::findWeight);
  EXPECT_EQ(p.headline, "Find your weight");
}

}  // namespace
}  // namespace kova
