/*
 * Checks the three parts of a return ramp separately: the base it leads back to, the sets and
 * texts of one step, and the decision after a logged step. Contexts and logs are built by hand, so
 * a ramp can be entered at any step without playing through the sessions before it. Most inputs
 * sit on a limit, such as a tie, the lightest step that keeps all sets, or a reserve that just
 * allows a skip.
 */
#include "core/training/returning.h"

#include <gtest/gtest.h>

#include "core/training/engine_test_support.h"
#include "core/training/set_building.h"

namespace kova {
namespace {

using namespace engine_test;
using ProgressionEngine::RampStep;
using ProgressionEngine::ReturnBase;

const std::vector<std::string> kRampEvidence{"retraining", "periodic", "detraining"};

// The stored base must win twice here: over the stronger log of 120 kg × 12, and over the range of
// 10 to 12, which would otherwise raise its 8 reps to 10.
TEST(ReturnBase, KeepsTheBaseOfARunningRamp) {
  LiftContext ctx = context(barbellLift(), tuning({10, 12}));
  ExerciseLog ramp = log(sets(3, set(90, 8, 2)), SessionPhase::returning(1, 3, 100, 8));
  std::vector<ExerciseLog> logs{log(sets(3, set(120, 12, 2))), ramp};
  EXPECT_EQ(ProgressionEngine::returnBase(ctx, logs, ramp), (ReturnBase{8, 100}));
}

TEST(ReturnBase, TakesTheStrongestOfTheLastThreeFullSessions) {
  // A range of 1 to 12 keeps the reps of each log as they are, so they tell the logs apart.
  LiftContext ctx = context(barbellLift(), tuning({1, 12}));
  // The estimate is weight × (1 + (reps + reserve) / 30), so this set gives 100 × 1.2 = 120.
  ExerciseLog e120 = log({set(100, 4, 2)});                      // 100 × (1 + 6/30)
  // The top set gives about 123.3. The lighter set of 12 reps does not change the base, whose reps
  // come from the 5 at 100 kg.
  ExerciseLog e125a = log({set(100, 5, 2), set(60, 12, 2)});     // 100 × (1 + 7/30)
  // Seven reps with none in reserve make the same sum as 5 reps with 2 in reserve, but leave other
  // reps in the result, so a tie shows which log was taken.
  ExerciseLog e125b = log({set(100, 7, std::nullopt, true)});    // the same estimate
  ExerciseLog e126 = log({set(100, 7, 1)});                      // 100 × (1 + 8/30)
  // At 150 × 1.4 = 210 this would beat every other log here, so it shows up at once if a deload is
  // counted. The same holds for the old log below.
  ExerciseLog strongDeload = log({set(150, 10, 2)}, SessionPhase::deload());
  ExerciseLog strongOld = log({set(150, 10, 2)});
  struct Case {
    const char* what;
    std::vector<ExerciseLog> logs;
    ReturnBase expected;
  };
  // The deload case ends with the deload itself, so being the last log does not make it the base.
  // In the last case four logs qualify, and the strongest is passed over because it is the oldest.
  const Case cases[] = {
      {"a tie goes to the earlier log", {e120, e125a, e125b}, {5, 100}},
      {"a higher later log wins", {e120, e125a, e126}, {7, 100}},
      {"deloads are skipped", {e120, e125a, strongDeload}, {5, 100}},
      {"only the last three count", {strongOld, e120, e125a, e125b}, {5, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressionEngine::returnBase(ctx, c.logs, c.logs.back()), c.expected) << c.what;
  }
  // With only deloads, the last log gives the base.
  std::vector<ExerciseLog> deloads{log({set(80, 9, 4)}, SessionPhase::deload()),
                                   log({set(82.5, 6, 4)}, SessionPhase::deload())};
  // The first deload has the higher estimate, 80 × (1 + 13/30) or about 114.7 against 82.5 × (1 +
  // 10/30) = 110. The last one is still taken, because deloads are not compared with each other.
  EXPECT_EQ(ProgressionEngine::returnBase(ctx, deloads, deloads.back()), (ReturnBase{6, 82.5}));
}

// Reps from above and below the range end at its nearest limit, 12 or 8, while the weight stays as
// logged.
TEST(ReturnBase, BringsTheRepsIntoTheRange) {
  LiftContext ctx = context();
  std::vector<ExerciseLog> high{log({set(100, 14, 2), set(90, 15, 2)})};
  EXPECT_EQ(ProgressionEngine::returnBase(ctx, high, high.back()), (ReturnBase{12, 100}));
  std::vector<ExerciseLog> low{log({set(100, 5, 2)})};
  EXPECT_EQ(ProgressionEngine::returnBase(ctx, low, low.back()), (ReturnBase{8, 100}));
}

// The step at 0.90 does three things at once: it lowers 100 kg to 90, drops one of four sets and
// adds one rep to each usual reserve.
TEST(Returning, RestartsAtTheFirstStepAfterABreak) {
  LiftContext ctx = context(barbellLift(), tuning(), 4);
  Prescription p = ProgressionEngine::returning(ctx, 0, ProgressionEngine::threeStepRamp(), 100, 8, 30, false);
  EXPECT_EQ(p.sets.size(), 3u);
  EXPECT_EQ(weightsOf(p.sets), (std::vector<std::optional<double>>(3, 90.0)));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{3, 3, 2}));
  EXPECT_FALSE(p.sets.back().allOut);
  EXPECT_EQ(p.action, ProgressionAction::returning);
  EXPECT_EQ(p.phase, SessionPhase::returning(0, 3, 100, 8));
  EXPECT_EQ(p.headline, "Restart at 90%");
  EXPECT_EQ(p.reason,
            "30 days since you trained this. Strength comes back much faster than it was built, so "
            "you restart at 90% and are back at 100 kg in 2 more sessions.");
  EXPECT_EQ(p.evidenceIDs, kRampEvidence);
  EXPECT_FALSE(p.stalled);

  // A new ramp may also begin at a later step. The texts then count from there, and a single
  // session left needs the singular word.
  Prescription second = ProgressionEngine::returning(ctx, 1, ProgressionEngine::threeStepRamp(), 100, 8, 45, false);
  EXPECT_EQ(second.headline, "Restart at 95%");
  EXPECT_EQ(second.reason,
            "45 days since you trained this. Strength comes back much faster than it was built, so "
            "you restart at 95% and are back at 100 kg in 1 more session.");
}

// The base equals the minimum load of 40 kg, so the bar cannot get lighter and the reps have to
// carry the reduction.
TEST(Returning, CutsTheRepsWhenTheMinimumLoadHoldsTheWeightUp) {
  LiftContext ctx = context(barbellLift(), tuning({8, 12}, 2.5, 40), 4);
  Prescription p = ProgressionEngine::returning(ctx, 0, ProgressionEngine::threeStepRamp(), 40, 8, 30, false);
  EXPECT_EQ(p.sets[0].weight, std::optional<double>(40));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{7, 7, 7}));
  // The range is widened down to 7, since a set's range must hold its own reps.
  EXPECT_EQ(p.sets[0].repRange, (ClosedRange{7, 12}));
}

// Scaling only the added weight would give 18 kg, hardly lighter for a lift in which the lifter
// also moves 80 kg of body weight.
TEST(Returning, ScalesTheWholeLoadOfABodyweightLift) {
  ExerciseDefinition dip = barbellLift();
  dip.equipment = Equipment::bodyweight;
  dip.loadMode = LoadMode::bodyweight(1.0);
  LiftContext ctx = context(dip, tuning({8, 12}, 2.5, 0), 3);
  // 0.9 × (20 + 80) − 80 = 10 kg added.
  Prescription p = ProgressionEngine::returning(ctx, 0, ProgressionEngine::threeStepRamp(), 20, 8, 30, false);
  EXPECT_EQ(p.sets[0].weight, std::optional<double>(10));
  EXPECT_EQ(p.sets[0].reps, 8);
  EXPECT_EQ(p.reason,
            "30 days since you trained this. Strength comes back much faster than it was built, so "
            "you restart at 90% and are back at bodyweight + 20 kg in 2 more sessions.");
}

// At the full load nothing is eased: all four sets, the base weight and the usual reserves return,
// and the texts are the same whether the ramp starts or goes on.
TEST(Returning, TheLastStepIsTheFullBase) {
  LiftContext ctx = context(barbellLift(), tuning(), 4);
  for (bool continuing : {false, true}) {
    Prescription p = ProgressionEngine::returning(ctx, 2, ProgressionEngine::threeStepRamp(), 100, 8, 0, continuing);
    EXPECT_EQ(weightsOf(p.sets), (std::vector<std::optional<double>>(4, 100.0)));
    EXPECT_EQ(repsOf(p.sets), (std::vector<int>{8, 8, 8, 8}));
    EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{2, 2, 2, 1}));
    EXPECT_EQ(p.headline, "Back to full load");
    EXPECT_EQ(p.reason,
              "Last step of the ramp: your pre-break load and reps. After this, normal progression "
              "resumes.");
    EXPECT_EQ(p.phase, SessionPhase::returning(2, 3, 100, 8));
  }
}

TEST(Returning, DropsOneSetOnlyOnLightSteps) {
  struct Case {
    int step, sets, expected;
    const std::vector<double>& ramp;
  };
  // At 0.90 four sets become three and three become two, but two or one stay as they are. At 0.95
  // the number of sets is kept whatever the length of the ramp.
  const Case cases[] = {
      {0, 4, 3, ProgressionEngine::threeStepRamp()},  // 0.90
      {0, 3, 2, ProgressionEngine::threeStepRamp()},
      {0, 2, 2, ProgressionEngine::threeStepRamp()},
      {0, 1, 1, ProgressionEngine::threeStepRamp()},
      {1, 4, 4, ProgressionEngine::threeStepRamp()},  // 0.95
      {0, 5, 4, ProgressionEngine::fiveStepRamp()},   // 0.70
      {3, 5, 5, ProgressionEngine::fiveStepRamp()},   // 0.95
  };
  for (const Case& c : cases) {
    LiftContext ctx = context(barbellLift(), tuning(), c.sets);
    EXPECT_EQ(ProgressionEngine::returning(ctx, c.step, c.ramp, 100, 8, 0, true).sets.size(),
              static_cast<std::size_t>(c.expected))
        << c.step << " of " << c.ramp.size() << " with " << c.sets;
  }
}

TEST(Returning, TellsTheStepWhenTheRampGoesOn) {
  LiftContext ctx = context();
  // Step index 3 is the fourth step, shown to the lifter as "Step 4 of 5". At 0.95 it keeps all
  // three sets but still asks for one more rep in reserve.
  Prescription p = ProgressionEngine::returning(ctx, 3, ProgressionEngine::fiveStepRamp(), 100, 8, 0, true);
  EXPECT_EQ(p.headline, "Step 4 of 5 back up");
  EXPECT_EQ(p.reason,
            "Step 4 of 5 back to 100 kg. If this feels easy, log the reps you had left and the ramp "
            "skips ahead.");
  EXPECT_EQ(p.sets[0].weight, std::optional<double>(95));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{3, 3, 2}));
  // A step outside the ramp is held within it.
  EXPECT_EQ(ProgressionEngine::returning(ctx, 9, ProgressionEngine::fiveStepRamp(), 100, 8, 0, true).phase,
            SessionPhase::returning(4, 5, 100, 8));
  // An index below the ramp is raised to its first step, where the text counts from 1.
  EXPECT_EQ(ProgressionEngine::returning(ctx, -1, ProgressionEngine::fiveStepRamp(), 100, 8, 0, true).headline,
            "Step 1 of 5 back up");
}

TEST(RampStep, GoesUpSkipsEndsEarlyOrFinishes) {
  ExerciseDefinition compound = barbellLift();
  ExerciseDefinition isolation = dumbbellIsolation();
  // A reserve of 5 is exactly the limit at which a compound lift skips a step; the isolation log
  // below sits on its own limit of 4.
  ExerciseLog easyCompound = log(sets(3, set(90, 8, 5)));
  ExerciseLog easyIsolation = log(sets(3, set(10, 12, 4)));
  struct Case {
    const char* what;
    ExerciseDefinition exercise;
    ExerciseLog last;
    int stage, of, baseReps;
    RampStep expected;
  };
  // The first case shows that completing the last step counts as finished even after 2 reps with
  // nothing left. With reserves of 1, 6 and 6 the average is 4.33, yet 5 or 6 first-set reps end
  // the ramp because that set is judged alone; with 7 reps it goes on. Reserves of 0, 0 and 1
  // average 0.33, below the limit of 0.5, and end it although every set reached 8 reps.
  const Case cases[] = {
      {"past the last step", compound, log({set(90, 2, 0)}), 2, 3, 8, {1, true}},
      {"an ordinary session", compound, log(sets(3, set(90, 8, 2))), 0, 3, 8, {1, false}},
      {"no reserve reported", compound, log(sets(3, set(90, 8))), 0, 4, 8, {1, false}},
      {"easy compound skips", compound, easyCompound, 0, 3, 8, {2, false}},
      {"nothing left to skip", compound, easyCompound, 1, 3, 8, {2, false}},
      {"easy isolation skips", isolation, easyIsolation, 1, 4, 12, {3, false}},
      {"4 in reserve is not easy for a compound", compound, log(sets(3, set(90, 8, 4))), 0, 4, 8, {1, false}},
      {"5 reps against 8", compound, log({set(90, 5, 1), set(90, 8, 6), set(90, 8, 6)}), 0, 3, 8, {0, true}},
      {"6 reps against 8", compound, log({set(90, 6, 1), set(90, 8, 6), set(90, 8, 6)}), 0, 3, 8, {0, true}},
      {"7 reps against 8", compound, log({set(90, 7, 1), set(90, 8, 6), set(90, 8, 6)}), 0, 4, 8, {1, false}},
      {"short but with reps left", compound, log({set(90, 5, 2), set(90, 8, 2)}), 0, 3, 8, {1, false}},
      {"nothing left on average", compound, log({set(90, 8, 0), set(90, 8, 0), set(90, 8, 1)}), 0, 3, 8, {0, true}},
      {"no sets", compound, log({}), 0, 3, 8, {1, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressionEngine::rampStep(context(c.exercise), c.last, c.stage, c.of, c.baseReps), c.expected)
        << c.what;
  }
}

}  // namespace
}  // namespace kova
