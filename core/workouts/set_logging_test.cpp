/*
 * Checks the set-logging functions on small sessions built with the shared helpers. Where nothing
 * or only the stamp may change, whole sessions or sets are compared, so a stray edit to another
 * field fails too; where the adjustment rewrites later sets, single fields are checked. The
 * expected adjustments come from the real progression engine and the bench press's catalogue
 * tuning, so changing either can move these numbers.
 */
#include "core/workouts/set_logging.h"

#include <gtest/gtest.h>

#include "core/training/exercise_library.h"
#include "core/workouts/workouts_test_support.h"

namespace kova {
namespace {

using namespace workouts_test;

const Date now(kMorning + 600);

// Bench press, rep range 5 to 8 in its default tuning: three sets of 80 kg × 8 prescribed.
WorkoutSession benchSession() {
  const SetTarget planned = target(80, 8, {5, 8});
  return session("W", kMorning,
                 {exercise("bench-press", {openSet(80, 8, planned), openSet(80, 8, planned), openSet(80, 8, planned)})});
}

TEST(LogSet, OutOfRangeOrWithoutWeightChangesNothing) {
  WorkoutSession live = benchSession();
  // Makes set 1 the refusable case {0, 1}; the snapshot is taken afterwards so that it includes
  // the missing weight.
  live.exercises[0].sets[1].weight.reset();
  const WorkoutSession before = live;
  const AppData data;
  const struct {
    int64_t exercise, set;
  } cases[] = {{1, 0}, {-1, 0}, {0, 3}, {0, -1}, {0, 1}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Workouts::logSet(c.exercise, c.set, live, data, now)) << c.exercise << "," << c.set;
    EXPECT_EQ(live, before);
  }
}

TEST(LogSet, ACarriedLoadRewritesTheOpenLaterSets) {
  WorkoutSession live = benchSession();
  // The heavier load is written before logging, as `logSet` reads it from the set: 85 kg × 8
  // against 80 kg × 8 planned raises the later sets to 85.
  live.exercises[0].sets[0].weight = 85;
  ASSERT_TRUE(Workouts::logSet(0, 0, live, AppData{}, now));
  const auto& sets = live.exercises[0].sets;
  EXPECT_EQ(sets[0].completedAt, now);
  EXPECT_EQ(sets[0].target, target(80, 8, {5, 8}));  // the logged set keeps what it was told
  for (std::size_t i = 1; i < 3; ++i) {
    EXPECT_EQ(sets[i].weight, 85);
    EXPECT_EQ(sets[i].reps, 8);
    // Stops the test here if the target is missing, since the next line dereferences it.
    ASSERT_TRUE(sets[i].target);
    EXPECT_EQ(sets[i].target->weight, 85);
    EXPECT_FALSE(sets[i].completedAt);
  }
}

TEST(LogSet, MissedRepsAtTheLoadLowerTheRepsOfOpenSetsOnly) {
  WorkoutSession live = benchSession();
  live.exercises[0].sets[2].completedAt = Date(kMorning);  // done out of order: left alone
  // One rep short at the planned 80 kg: set 1 drops from 8 to 7, while set 2, already done, is not
  // among the sets passed to the adjustment.
  live.exercises[0].sets[0].reps = 7;
  ASSERT_TRUE(Workouts::logSet(0, 0, live, AppData{}, now));
  const auto& sets = live.exercises[0].sets;
  EXPECT_EQ(sets[1].weight, 80);
  EXPECT_EQ(sets[1].reps, 7);
  EXPECT_EQ(sets[1].target->reps, 7);
  EXPECT_EQ(sets[2].reps, 8);
  EXPECT_EQ(sets[2].target->reps, 8);
}

TEST(LogSet, AMatchingTargetLeavesTheSetUntouched) {
  // No stored target on the later set: the adjustment gives back what it was, so it stays
  // without one.
  WorkoutSession live = session("W", kMorning, {exercise("bench-press", {openSet(80, 8, target(80, 8, {5, 8})),
                                                                         openSet(80, 8)})});
  // Set 1 goes in as 80 kg × 8 with the tuning's range and 2 in reserve; the same comes back, so
  // the write is skipped.
  ASSERT_TRUE(Workouts::logSet(0, 0, live, AppData{}, now));
  EXPECT_EQ(live.exercises[0].sets[1], openSet(80, 8));
}

TEST(LogSet, OnlyStampsWhenThereIsNothingToAdjust) {
  const SetTarget planned = target(80, 8, {5, 8});
  struct Case {
    const char* what;
    WorkoutSession live;
    int64_t set;
  };
  Case cases[] = {
      {"last set", benchSession(), 2},
      {"every later set done", benchSession(), 0},
      {"not in the catalogue",
       session("W", kMorning, {exercise("my-own-press", {openSet(90, 8, planned), openSet(80, 8, planned)})}), 0},
      {"no reps", session("W", kMorning, {exercise("bench-press", {openSet(90, 0, planned), openSet(80, 8, planned)})}),
       0},
  };
  // The 90 kg sits on a set before the logged one, which the adjustment does not look at.
  cases[0].live.exercises[0].sets[0].weight = 90;
  cases[1].live.exercises[0].sets[0].weight = 90;
  // With both later sets done the list of open sets is empty, so 90 kg against 80 planned changes
  // nothing.
  cases[1].live.exercises[0].sets[1].completedAt = Date(kMorning);
  cases[1].live.exercises[0].sets[2].completedAt = Date(kMorning);
  for (Case& c : cases) {
    WorkoutSession expected = c.live;
    expected.exercises[0].sets[static_cast<std::size_t>(c.set)].completedAt = now;
    EXPECT_TRUE(Workouts::logSet(0, c.set, c.live, AppData{}, now)) << c.what;
    EXPECT_EQ(c.live, expected) << c.what;
  }
}

TEST(UnlogSet, OpensTheSetAndKeepsWhatWasLogged) {
  WorkoutSession live = session("W", kMorning, {exercise("bench-press", {doneSet(82.5, 6, kMorning, target(80, 8))})});
  const WorkoutSession before = live;
  Workouts::unlogSet(0, 1, live);
  Workouts::unlogSet(1, 0, live);
  Workouts::unlogSet(-1, 0, live);
  EXPECT_EQ(live, before);
  Workouts::unlogSet(0, 0, live);
  // The logged 82.5 kg × 6 stays; it does not fall back to the planned 80 kg × 8.
  EXPECT_EQ(live.exercises[0].sets[0], openSet(82.5, 6, target(80, 8)));
}

TEST(AddSet, CopiesTheLastSetOrStartsAtEightReps) {
  // Must exist before the first `addSet`: the ids expected below follow the order of the calls.
  CountingIDs ids;
  WorkoutSession live = session("W", kMorning,
                                {exercise("bench-press", {doneSet(80, 6, kMorning, target(80, 8))}),
                                 exercise("push-up", {}), exercise("bench-press", {}),
                                 exercise("push-up", {openSet(std::nullopt, 12)})});
  for (int64_t i = 0; i < 4; ++i) Workouts::addSet(i, live);
  Workouts::addSet(4, live);  // out of range: nothing
  EXPECT_EQ(live.exercises[0].sets[1], (SessionSet{countedUUID(1), 80, 6, target(80, 8), std::nullopt}));
  EXPECT_EQ(live.exercises[1].sets[0], (SessionSet{countedUUID(2), 0.0, 8, std::nullopt, std::nullopt}));
  EXPECT_EQ(live.exercises[2].sets[0], (SessionSet{countedUUID(3), std::nullopt, 8, std::nullopt, std::nullopt}));
  EXPECT_EQ(live.exercises[3].sets[1], (SessionSet{countedUUID(4), 0.0, 12, std::nullopt, std::nullopt}));
  // Four ids for five calls: the index check comes before an id is drawn.
  EXPECT_EQ(ids.next, 4u);
}

TEST(SetText, LoadThenTimesThenReps) {
  const ExerciseDefinition* pushUp = ExerciseLibrary::definition("push-up");
  const ExerciseDefinition* curl = ExerciseLibrary::definition("db-curl");
  // 0.004 kg on a body-weight lift still reads "BW", and the minus in "−22.5 kg" is the
  // typographic sign, so a plain hyphen would fail.
  const struct {
    std::optional<double> weight;
    int64_t reps;
    const ExerciseDefinition* definition;
    const char* load;
    const char* set;
  } cases[] = {
      {80, 8, nullptr, "80 kg", "80 kg × 8"},
      {82.25, 5, nullptr, "82.25 kg", "82.25 kg × 5"},
      {std::nullopt, 10, nullptr, "–", "– × 10"},
      {0, 12, pushUp, "BW", "BW × 12"},
      {0.004, 12, pushUp, "BW", "BW × 12"},
      {10, 8, pushUp, "+10 kg", "+10 kg × 8"},
      {-22.5, 6, pushUp, "−22.5 kg", "−22.5 kg × 6"},
      {12, 10, curl, "12 kg", "12 kg × 10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Workouts::loadText(c.weight, c.definition), c.load);
    EXPECT_EQ(Workouts::setText(c.weight, c.reps, c.definition), c.set);
  }
}

}  // namespace
}  // namespace kova
