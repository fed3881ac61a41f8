#include "core/training/set_building.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/training/engine_test_support.h"

namespace kova {
namespace {

using namespace engine_test;
using ProgressionEngine::workingSets;

TEST(ReturnRamp, FollowsTheDaysAway) {
  const std::vector<double> three{0.90, 0.95, 1.00};
  const std::vector<double> four{0.80, 0.90, 0.95, 1.00};
  const std::vector<double> five{0.70, 0.80, 0.90, 0.95, 1.00};
  struct Case {
    int days;
    std::optional<std::vector<double>> ramp;
  };
  const Case cases[] = {{-5, std::nullopt}, {0, std::nullopt}, {20, std::nullopt}, {21, three},
                        {41, three},        {42, four},        {89, four},         {90, five},
                        {4000, five}};
  for (const Case& c : cases) EXPECT_EQ(ProgressionEngine::returnRamp(c.days), c.ramp) << c.days;
}

TEST(WorkingSets, TakeRepsFromTheListThenItsLastEntryThenTheMiddleOfTheRange) {
  LiftContext ctx = context();
  struct Case {
    ClosedRange tuned;
    std::vector<int> reps;
    std::vector<int> expected;
  };
  const Case cases[] = {
      {{8, 12}, {10, 9}, {10, 9, 9}},
      {{8, 12}, {}, {10, 10, 10}},
      {{6, 9}, {}, {8, 8, 8}},
      {{8, 12}, {11, 10, 9, 8}, {11, 10, 9}},
      {{8, 12}, {0, -3}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    ctx.tuning.repRange = c.tuned;
    std::vector<SetTarget> built = workingSets(ctx, 100, c.reps, 3, {0, 0}, true, 0, 0, true, false);
    EXPECT_EQ(repsOf(built), c.expected);
    for (const SetTarget& t : built) EXPECT_EQ(t.weight, std::optional<double>(100));
  }
  EXPECT_TRUE(workingSets(ctx, 100, {10}, 0, {8, 12}, true, 0, 0, true, false).empty());
  EXPECT_TRUE(workingSets(ctx, 100, {10}, -2, {8, 12}, true, 0, 0, true, false).empty());
  EXPECT_EQ(workingSets(ctx, std::nullopt, {10}, 2, {8, 12}, true, 0, 0, true, false)[1].weight,
            std::nullopt);
}

TEST(WorkingSets, WidenTheChosenRangeToHoldTheReps) {
  LiftContext ctx = context();
  EXPECT_EQ(workingSets(ctx, 100, {14}, 1, {0, 0}, true, 0, 0, true, false)[0].repRange,
            (ClosedRange{8, 14}));
  EXPECT_EQ(workingSets(ctx, 100, {5}, 1, {0, 0}, true, 0, 0, true, false)[0].repRange,
            (ClosedRange{5, 12}));
  // The fallback range replaces the tuning's when asked.
  EXPECT_EQ(workingSets(ctx, 100, {16}, 1, {10, 21}, false, 0, 0, true, false)[0].repRange,
            (ClosedRange{10, 21}));
  EXPECT_EQ(workingSets(ctx, 100, {9}, 1, {10, 21}, false, 0, 0, true, false)[0].repRange,
            (ClosedRange{9, 21}));
}

TEST(WorkingSets, ComputeReservesPerSetOrFixThem) {
  ExerciseDefinition compound = barbellLift();
  ExerciseDefinition safeIsolation = dumbbellIsolation();
  safeIsolation.safeToFail = true;
  ExerciseDefinition isolation = dumbbellIsolation();
  ExerciseDefinition safeCompound = barbellLift();
  safeCompound.safeToFail = true;
  struct Case {
    ExerciseDefinition exercise;
    int count, base;
    std::vector<int> reserves;
  };
  const Case cases[] = {
      {compound, 3, 0, {2, 2, 1}},      {safeIsolation, 3, 0, {1, 1, 0}},
      {isolation, 3, 0, {1, 1, 1}},     {safeCompound, 3, 0, {2, 2, 1}},
      {compound, 1, 0, {2}},            {safeIsolation, 1, 0, {1}},
      {compound, 3, 1, {3, 3, 2}},      {compound, 3, 3, {4, 4, 4}},
      {safeIsolation, 2, 3, {4, 3}},
  };
  for (const Case& c : cases) {
    LiftContext ctx = context(c.exercise);
    EXPECT_EQ(reservesOf(workingSets(ctx, 100, {10}, c.count, {8, 12}, true, c.base, 0, true, false)),
              c.reserves)
        << c.exercise.name << " " << c.count << " base " << c.base;
  }
  // A fixed reserve is not capped.
  EXPECT_EQ(reservesOf(workingSets(context(), 100, {10}, 2, {8, 12}, true, 0, 5, false, false)),
            (std::vector<int>{5, 5}));
}

TEST(WorkingSets, PutOnlyTheLastSetAllOutAtReserveZero) {
  // Base 3 computed per set reaches the cap of 4; the fixed reserve is 4 as well.
  for (bool perSet : {true, false}) {
    std::vector<SetTarget> built = workingSets(context(), 100, {10}, 3, {8, 12}, true, 3, 4, perSet, true);
    EXPECT_EQ(reservesOf(built), (std::vector<int>{4, 4, 0}));
    EXPECT_FALSE(built[0].allOut);
    EXPECT_FALSE(built[1].allOut);
    EXPECT_TRUE(built[2].allOut);
  }
  std::vector<SetTarget> single = workingSets(context(), 100, {10}, 1, {8, 12}, true, 0, 3, false, true);
  EXPECT_TRUE(single[0].allOut);
  EXPECT_EQ(single[0].rir, 0);
}

TEST(LastSetAllOut, NeedsASafeLiftAReadyLifterAndTwoSets) {
  ExerciseDefinition safe = barbellLift();
  safe.safeToFail = true;
  std::vector<ExerciseLog> two{log(sets(2, set(100, 10, 2))), log(sets(2, set(100, 10, 2)))};
  EXPECT_TRUE(ProgressionEngine::lastSetAllOut(context(safe), two));
  EXPECT_FALSE(ProgressionEngine::lastSetAllOut(context(barbellLift()), two));
  EXPECT_FALSE(ProgressionEngine::lastSetAllOut(context(safe, tuning(), 3, lifter(Readiness::low)), two));
  EXPECT_FALSE(ProgressionEngine::lastSetAllOut(context(safe, tuning(), 1), two));
  EXPECT_TRUE(ProgressionEngine::lastSetAllOut(context(safe, tuning(), 3, lifter(Readiness::high)), two));
}

TEST(LastSetAllOut, CountsNormalAndCalibrationLogsAndLooksAtTheLastTwo) {
  ExerciseDefinition safe = barbellLift();
  safe.safeToFail = true;
  LiftContext ctx = context(safe);
  ExerciseLog easy = log(sets(2, set(100, 10, 2)));
  ExerciseLog unreported = log(sets(2, set(100, 10)));
  ExerciseLog failed = log({set(100, 10, 2), set(100, 9, std::nullopt, true)});
  ExerciseLog hard = log({set(100, 10, 2), set(100, 9, 1)});
  ExerciseLog calibration = log(sets(2, set(100, 10, 2)), SessionPhase::calibration());
  ExerciseLog deload = log(sets(2, set(90, 10, 4)), SessionPhase::deload());
  ExerciseLog returning = log(sets(2, set(90, 10, 3)), SessionPhase::returning(0, 3, 100, 10));
  ExerciseLog maintenance = log(sets(2, set(100, 10, 2)), SessionPhase::maintenance());
  struct Case {
    const char* what;
    std::vector<ExerciseLog> history;
    bool expected;
  };
  const Case cases[] = {
      {"no logs", {}, false},
      {"one log", {easy}, false},
      {"two logs, even hard ones", {hard, failed}, true},
      {"three easy logs", {easy, easy, calibration}, true},
      {"three logs, reserve not reported", {easy, unreported, unreported}, true},
      {"three logs, the last all out", {easy, easy, failed}, false},
      {"three logs, the middle one hard", {easy, hard, easy}, false},
      {"three logs, only the first hard", {hard, easy, easy}, true},
      {"five logs", {easy, easy, easy, hard, failed}, true},
      {"other phases are not counted", {easy, deload, returning, maintenance}, false},
      {"two counted among others", {deload, easy, returning, hard}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgressionEngine::lastSetAllOut(ctx, c.history), c.expected) << c.what;
}

TEST(NextReps, AddTwoAfterAnEasySetAndOneOtherwiseUpToTheTopOfTheRange) {
  LiftContext ctx = context(barbellLift(), tuning({6, 10}));
  std::vector<LoggedSet> logged{set(100, 8, 3), set(100, 8, 1)};
  EXPECT_EQ(ProgressionEngine::nextReps(ctx, logged, {8, 8}), (std::vector<int>{10, 9}));
  ctx.tuning.repRange.upper = 9;
  EXPECT_EQ(ProgressionEngine::nextReps(ctx, logged, {8, 8}), (std::vector<int>{9, 9}));
  ctx.tuning.repRange.upper = 20;
  // The reps list is cut to the sets; an all-out set and one without a reported reserve add one.
  EXPECT_EQ(ProgressionEngine::nextReps(ctx, logged, {8, 8, 8}), (std::vector<int>{10, 9}));
  EXPECT_EQ(ProgressionEngine::nextReps(ctx, {set(100, 8, 5, true), set(100, 8)}, {8, 8}),
            (std::vector<int>{9, 9}));
  // The reserve counts with the lifter's bias: 2 reported + 1 bias is easy.
  ctx.lifter.rirBias = 1;
  EXPECT_EQ(ProgressionEngine::nextReps(ctx, {set(100, 8, 2)}, {8}), (std::vector<int>{10}));
}

TEST(RepsPlusOne, StopsAtTheCap) {
  EXPECT_EQ(ProgressionEngine::repsPlusOne({8, 12}, 12), (std::vector<int>{9, 12}));
  EXPECT_EQ(ProgressionEngine::repsPlusOne({}, 12), (std::vector<int>{}));
  EXPECT_EQ(ProgressionEngine::repsPlusOne({INT_MAX}, INT_MAX), (std::vector<int>{INT_MAX}));
}

}  // namespace
}  // namespace kova
