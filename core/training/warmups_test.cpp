/*
 * Checks which warm-up ramp is chosen, how its loads are rounded and filtered, and when no warm-up
 * is given. Both tests run tables of cases built from the shared support lifts, changing only the
 * fields that matter to a case.
 */
#include "core/training/warmups.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/training/engine_test_support.h"

namespace kova {
namespace {

using namespace engine_test;
using Warmups = std::vector<WarmupSet>;

TEST(Warmups, RampUpToTheWorkingWeight) {
  // Heavy at 10 reps must still get the three-set ramp, which the reps alone would not give.
  ExerciseDefinition heavy = barbellLift();
  heavy.isHeavy = true;
  ExerciseDefinition dumbbellPress = barbellLift();
  dumbbellPress.equipment = Equipment::dumbbell;
  dumbbellPress.loadMode = LoadMode::perHand();
  struct Case {
    ExerciseDefinition exercise;
    ExerciseTuning tuned;
    double weight;
    int reps;
    bool full;
    Warmups expected;
  };
  // Reps 8 and 9 stand on either side of the switch between the full ramps. At 21 every fraction
  // ends at the minimum 20, leaving one set. At 10 with step 5, 7 rounds to 5 and repeats, and 8.5
  // rounds to 10 and is dropped. At 30 with step 2, the halfway 15 becomes 16 and 22.5 becomes 22.
  const Case cases[] = {
      {barbellLift(), tuning(), 100, 5, true, {{50, 8}, {70, 4}, {85, 2}}},
      {barbellLift(), tuning(), 100, 8, true, {{50, 8}, {70, 4}, {85, 2}}},
      {barbellLift(), tuning(), 100, 9, true, {{50, 8}, {75, 4}}},
      {barbellLift(), tuning(), 100, 10, true, {{50, 8}, {75, 4}}},
      {heavy, tuning(), 100, 10, true, {{50, 8}, {70, 4}, {85, 2}}},
      {barbellLift(), tuning(), 100, 5, false, {{65, 5}}},
      {heavy, tuning(), 100, 5, false, {{65, 5}}},
      // 12.5 is raised to the minimum, 17.5 raised again repeats it, 21.25 rounds to 22.5.
      {barbellLift(), tuning(), 25, 5, true, {{20, 8}, {22.5, 2}}},
      {barbellLift(), tuning(), 21, 5, true, {{20, 8}}},
      // A warm-up that rounds up to the working weight is left out.
      {barbellLift(), tuning({8, 12}, 5, 0), 10, 5, true, {{5, 8}}},
      // Without a load step the fractions are used as they are.
      {barbellLift(), tuning({8, 12}, 0, 0), 61, 5, false, {{0.65 * 61, 5}}},
      {dumbbellPress, tuning({8, 12}, 2, 0), 30, 10, true, {{16, 8}, {22, 4}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressionEngine::warmups(c.exercise, c.tuned, c.weight, c.reps, c.full), c.expected)
        << c.weight << " × " << c.reps << (c.full ? " full" : "");
  }
}

TEST(Warmups, NoneForIsolationOrBodyweightLiftsOrAtTheMinimumLoad) {
  ExerciseDefinition pullUp = barbellLift();
  pullUp.equipment = Equipment::bodyweight;
  // The load mode is what rules out warm-ups here; `warmups` does not look at the equipment.
  pullUp.loadMode = LoadMode::bodyweight(1.0);
  struct Case {
    ExerciseDefinition exercise;
    std::optional<double> weight;
  };
  // The isolation lift at 100 and the pull-up at 40 are well above the minimum, so only their kind
  // or load mode can explain an empty result.
  const Case cases[] = {
      {barbellLift(), std::nullopt},
      {barbellLift(), 20},  // the minimum load
      {barbellLift(), 15},
      {dumbbellIsolation(), 100},
      {pullUp, 40},
  };
  for (const Case& c : cases) {
    // The early return comes before the ramp is chosen, so both values of `full` must give
    // nothing.
    for (bool full : {true, false}) {
      // An absent weight shows as -1 in the failure message.
      EXPECT_TRUE(ProgressionEngine::warmups(c.exercise, tuning(), c.weight, 5, full).empty())
          << c.exercise.name << " " << c.weight.value_or(-1);
    }
  }
}

}  // namespace
}  // namespace kova
