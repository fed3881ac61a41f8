#include "core/training/next_set.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/training/engine_test_support.h"

namespace kova {
namespace {

using namespace engine_test;
using Targets = std::vector<SetTarget>;

SetTarget target(std::optional<double> weight, int reps, int rir, bool allOut = false,
                 ClosedRange range = {8, 12}) {
  return SetTarget{weight, reps, range, rir, allOut};
}

// The worked example: the set was done against 100 kg × 10 at 2 in reserve, and two sets of
// 100 kg × 10 remain, at 2 and at 1 in reserve.
const SetTarget kTarget = target(100, 10, 2);
const Targets kRemaining{target(100, 10, 2), target(100, 10, 1)};

SetAdjustment adjusted(const LoggedSet& done, SessionPhase phase = SessionPhase::normal(),
                       const LiftContext& lift = context(), const Targets& remaining = kRemaining,
                       const SetTarget& against = kTarget) {
  return ProgressionEngine::adjustNextSet(lift, remaining, done, against, phase);
}

TEST(AdjustNextSet, RaisesTheLoadWhenTheSetHadFarMoreLeft) {
  SetAdjustment a = adjusted(set(100, 10, 5));
  EXPECT_EQ(a.targets, (Targets{target(107.5, 9, 2), target(107.5, 10, 1)}));
  EXPECT_EQ(a.note, "You had more left than planned, so the next set goes up to 107.5 kg.");

  // An all-out target keeps its reps; the range and reserve of every target stay.
  Targets mixed{target(100, 10, 2, false, {6, 14}), target(100, 7, 0, true)};
  EXPECT_EQ(adjusted(set(100, 10, 5), SessionPhase::normal(), context(), mixed).targets,
            (Targets{target(107.5, 9, 2, false, {6, 14}), target(107.5, 7, 0, true)}));

  // A body-weight lift counts the body's share: the estimate of 52 kg moved for 15 allows
  // bodyweight + 2.5 kg.
  ExerciseDefinition dip = barbellLift();
  dip.loadMode = LoadMode::bodyweight(0.65);
  SetAdjustment bodyweight =
      adjusted(set(0, 10, 5), SessionPhase::normal(), context(dip, tuning({8, 15}, 2.5, 0)),
               {target(0, 10, 2), target(0, 10, 1)}, target(0, 10, 2));
  EXPECT_EQ(bodyweight.targets, (Targets{target(2.5, 10, 2, false, {8, 12}),
                                         target(2.5, 11, 1, false, {8, 12})}));
  EXPECT_EQ(bodyweight.note,
            "You had more left than planned, so the next set goes up to bodyweight + 2.5 kg.");
}

TEST(AdjustNextSet, CalibrationAllowsABiggerStep) {
  SetAdjustment a = adjusted(set(100, 10, 6), SessionPhase::calibration());
  ASSERT_EQ(a.targets.size(), 2u);
  EXPECT_EQ(a.targets[0].weight, std::optional<double>(115));  // the floor, 1.15 × 100
  EXPECT_EQ(a.note, "You had more left than planned, so the next set goes up to 115 kg.");
  // The same set in a normal phase is capped at 10 %.
  EXPECT_EQ(adjusted(set(100, 10, 6)).targets[0].weight, std::optional<double>(110));
  // A reported reserve of 20 counts as 6, well above the target; the cap of 125 holds.
  SetAdjustment far = adjusted(set(100, 30, 20), SessionPhase::calibration());
  EXPECT_EQ(far.targets[0].weight, std::optional<double>(125));
}

TEST(AdjustNextSet, LeavesTheTargetsWhenNothingCallsForAChange) {
  struct Case {
    LoggedSet done;
    SessionPhase phase;
  };
  const Case cases[] = {
      {set(100, 10, 4), SessionPhase::normal()},  // reserve 4 is below 2 + 3
      {set(100, 10, 5), SessionPhase::returning(0, 3, 100, 10)},
      {set(100, 10, 5), SessionPhase::maintenance()},
      {set(100, 10, 5), SessionPhase::deload()},
      {set(100.005, 10, 2), SessionPhase::normal()},  // within 0.01 kg of the target's load
      {set(100, 10), SessionPhase::normal()},
  };
  for (const Case& c : cases) {
    SetAdjustment a = adjusted(c.done, c.phase);
    EXPECT_EQ(a.targets, kRemaining) << c.done.weight << " " << text(c.phase.kind);
    EXPECT_EQ(a.note, std::nullopt);
  }
}

TEST(AdjustNextSet, DropsTheLoadWhenTheSetFellBelowTheRangeWithNothingLeft) {
  SetAdjustment a = adjusted(set(100, 6, 0));
  EXPECT_EQ(a.targets, (Targets{target(85, 10, 2), target(85, 10, 1)}));
  EXPECT_EQ(a.note,
            "That fell short of the rep range with nothing left, so the next set drops to 85 kg.");

  // A reserve of exactly 1 still counts as nothing left: 123.33 allows 87.5 kg for 10.
  EXPECT_EQ(adjusted(set(100, 6, 1)).targets, (Targets{target(87.5, 10, 2), target(87.5, 10, 1)}));

  // Outside a normal phase the reps stay when below the middle.
  Targets lighter{target(100, 8, 2), target(100, 12, 1), target(100, 5, 0, true)};
  EXPECT_EQ(adjusted(set(100, 6, 0), SessionPhase::returning(1, 3, 100, 10), context(), lighter).targets,
            (Targets{target(85, 8, 2), target(85, 10, 1), target(85, 5, 0, true)}));

  // Held up by the minimum load there is nothing to drop to: the reps come down instead.
  SetAdjustment held = adjusted(set(100, 6, 0), SessionPhase::normal(),
                                context(barbellLift(), tuning({8, 12}, 2.5, 100)));
  EXPECT_EQ(held.targets, (Targets{target(100, 6, 2), target(100, 6, 1)}));
  EXPECT_EQ(held.note, std::nullopt);

  // 9 reps at 1 in reserve are not below the range: fewer reps, no drop.
  EXPECT_EQ(adjusted(set(100, 9, 1)).targets, (Targets{target(100, 9, 2), target(100, 9, 1)}));
}

TEST(AdjustNextSet, LowersTheRepsOnlyAtTheSetsLoad) {
  Targets remaining{target(100, 10, 2), target(80, 12, 2), target(100, 10, 0, true)};
  EXPECT_EQ(adjusted(set(100, 9, 1), SessionPhase::normal(), context(), remaining).targets,
            (Targets{target(100, 9, 2), target(80, 12, 2), target(100, 10, 0, true)}));
  // Far more left but short of the target reps does not raise the load.
  EXPECT_EQ(adjusted(set(100, 9, 5)), (SetAdjustment{{target(100, 9, 2), target(100, 9, 1)}, {}}));
  // Reps never go below 1.
  EXPECT_EQ(adjusted(set(100, 0, 3)).targets, (Targets{target(100, 1, 2), target(100, 1, 1)}));
}

TEST(AdjustNextSet, CarriesAChangedLoadToTheRemainingSets) {
  SetAdjustment lighter = adjusted(set(95, 10, 2));
  EXPECT_EQ(lighter.targets, (Targets{target(95, 10, 2), target(95, 10, 1)}));
  EXPECT_EQ(lighter.note, std::nullopt);

  // After an all-out set only the load is carried, whatever its reps and reserve.
  for (LoggedSet done : {set(95, 3, 6, true), set(95, 15, std::nullopt, true)}) {
    SetAdjustment a = adjusted(done);
    EXPECT_EQ(a.targets, (Targets{target(95, 10, 2), target(95, 10, 1)}));
    EXPECT_EQ(a.note, std::nullopt);
  }

  // Targets without a weight take the set's, also when the load did not change; a target whose
  // own weight differs keeps it when the load did not change.
  Targets open{target(std::nullopt, 10, 2), target(90, 10, 1)};
  EXPECT_EQ(adjusted(set(100, 10, 2), SessionPhase::normal(), context(), open).targets,
            (Targets{target(100, 10, 2), target(90, 10, 1)}));
  // Against a target without a weight the load counts as unchanged.
  EXPECT_EQ(adjusted(set(95, 10, 2), SessionPhase::normal(), context(), open,
                     target(std::nullopt, 10, 2))
                .targets,
            (Targets{target(95, 10, 2), target(90, 10, 1)}));
}

TEST(AdjustNextSet, NoRemainingSetsGiveNoTargets) {
  EXPECT_EQ(adjusted(set(100, 10, 5), SessionPhase::normal(), context(), {}), SetAdjustment{});
  EXPECT_EQ(ProgressionEngine::adjust({}, set(100, 6, 0), kTarget, barbellLift(), tuning(),
                                      lifter(), SessionPhase::normal()),
            SetAdjustment{});
}

TEST(Adjust, BuildsTheContextFromTheExerciseTuningAndLifter) {
  const LoggedSet cases[] = {set(100, 10, 5), set(100, 6, 0), set(100, 9, 1), set(95, 10, 2)};
  for (const LoggedSet& done : cases) {
    EXPECT_EQ(ProgressionEngine::adjust(kRemaining, done, kTarget, barbellLift(), tuning(),
                                        lifter(), SessionPhase::normal()),
              adjusted(done));
  }
  // The lifter's reserve bias counts: a reported 3 with a bias of 2 is a reserve of 5.
  EXPECT_EQ(ProgressionEngine::adjust(kRemaining, set(100, 10, 3), kTarget, barbellLift(),
                                      tuning(), lifter(Readiness::normal, 2), SessionPhase::normal())
                .note,
            "You had more left than planned, so the next set goes up to 107.5 kg.");
}

}  // namespace
}  // namespace kova
