#include "core/training/fitting.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/training/exercise_library.h"
#include "core/training/planner.h"

namespace kova {
namespace {

const std::set<Equipment> kAllEquipment{Equipment::barbell, Equipment::dumbbell, Equipment::cable,
                                        Equipment::machine, Equipment::smith, Equipment::bodyweight};

const WorkoutPlan& catalogueWorkout(int days, const std::string& id) {
  static const Program one = Planner::program(1, kAllEquipment, EquipmentPreference::balanced, ExerciseLibrary::all());
  static const Program four = Planner::program(4, kAllEquipment, EquipmentPreference::balanced, ExerciseLibrary::all());
  const Program& program = days == 1 ? one : four;
  for (const WorkoutPlan& w : program.workouts) {
    if (w.id == id) return w;
  }
  throw std::runtime_error("no workout " + id);
}

const WorkoutPlan& fullBody() { return catalogueWorkout(1, "full-body"); }
const WorkoutPlan& upperA() { return catalogueWorkout(4, "upper-a"); }

// The kept exercises as (id, sets) pairs.
using Kept = std::vector<std::pair<std::string, int>>;
Kept kept(const FittedWorkout& fitted) {
  Kept out;
  for (const FittedExercise& e : fitted.exercises) out.emplace_back(e.exerciseID, e.sets);
  return out;
}

// The estimate of the workout's exercises at the given sets, without superset groups.
int64_t estimateAt(const Kept& sets) {
  std::vector<FittedExercise> list;
  for (const auto& [id, n] : sets) list.push_back(FittedExercise{id, n, std::nullopt, false});
  return Planner::estimate(list, ExerciseLibrary::byID());
}

FittedWorkout fitFullBody(int minutes) {
  return Planner::fit(fullBody(), minutes, false, ExerciseLibrary::byID());
}

// ---- Estimates ----

TEST(PlannerEstimate, FullBodyAddsSetUpSetsWarmUpsAndRestPerExercise) {
  // 120 to start, then each exercise in order; the second leg compound finds the legs warm.
  const Kept planned{{"leg-press", 3},         {"bench-press", 3},      {"lat-pulldown", 3},
                     {"romanian-deadlift", 3}, {"chest-supported-row", 3}, {"db-lateral-raise", 3},
                     {"overhead-cable-extension", 2}, {"incline-db-curl", 2}};
  const int64_t parts[] = {744, 786, 575, 664, 505, 396, 241, 225};
  int64_t total = 120;
  EXPECT_EQ(estimateAt({}), 120);
  for (std::size_t n = 1; n <= planned.size(); ++n) {
    total += parts[n - 1];
    SCOPED_TRACE(planned[n - 1].first);
    EXPECT_EQ(estimateAt(Kept(planned.begin(), planned.begin() + static_cast<long>(n))), total);
  }
  EXPECT_EQ(total, 4256);
}

TEST(PlannerEstimate, SupersetRoundsReplaceTheMembersRestAndUnknownIDsAreIgnored) {
  const ExerciseMap& library = ExerciseLibrary::byID();
  // 3 × 53 + 60 and 3 × 45 + 60 of sets and set-up; apart they rest 2 × 75 each, as a pair they
  // take 3 × 20 + 2 × 60.
  std::vector<FittedExercise> apart{{"overhead-cable-extension", 3, std::nullopt, false},
                                    {"incline-db-curl", 3, std::nullopt, false}};
  std::vector<FittedExercise> paired{{"overhead-cable-extension", 3, 1, false},
                                     {"incline-db-curl", 3, 1, false}};
  EXPECT_EQ(Planner::estimate(apart, library), 120 + 219 + 195 + 300);
  EXPECT_EQ(Planner::estimate(paired, library), 120 + 219 + 195 + 180);
  // The group's rounds follow its member with the most sets.
  std::vector<FittedExercise> uneven{{"overhead-cable-extension", 1, 1, false},
                                     {"incline-db-curl", 3, 1, false}};
  EXPECT_EQ(Planner::estimate(uneven, library), 120 + 113 + 195 + 180);
  // A group of one set takes 20 s and no rest between rounds.
  std::vector<FittedExercise> single{{"incline-db-curl", 1, 7, false}};
  EXPECT_EQ(Planner::estimate(single, library), 120 + 105 + 20);

  std::vector<FittedExercise> unknown{{"no-such-lift", 3, std::nullopt, false},
                                      {"incline-db-curl", 1, std::nullopt, false}};
  EXPECT_EQ(Planner::estimate(unknown, library), 120 + 105);
}

// ---- Fitting the full-body workout ----

TEST(PlannerFit, FullBodyAtNinetyMinutesGrowsEachPriorityOneAndTwoExerciseByOneSet) {
  FittedWorkout fitted = fitFullBody(90);
  EXPECT_EQ(kept(fitted), (Kept{{"leg-press", 4}, {"bench-press", 4}, {"lat-pulldown", 4},
                                {"romanian-deadlift", 4}, {"chest-supported-row", 4},
                                {"db-lateral-raise", 3}, {"overhead-cable-extension", 2},
                                {"incline-db-curl", 2}}));
  EXPECT_EQ(fitted.estimatedSeconds, 5234);
  EXPECT_EQ(fitted.addedSets, (std::map<std::string, int>{{"leg-press", 1}, {"bench-press", 1},
                                                          {"lat-pulldown", 1}, {"romanian-deadlift", 1},
                                                          {"chest-supported-row", 1}}));
  EXPECT_TRUE(fitted.trimmedSets.empty());
  EXPECT_TRUE(fitted.droppedExerciseIDs.empty());
  EXPECT_EQ(fitted.supersetPairs, 0);
  EXPECT_EQ(fitted.totalSets(), 27);

  // The first leg, chest and back compounds open their regions; isolation never does.
  std::vector<bool> first;
  for (const FittedExercise& e : fitted.exercises) first.push_back(e.isFirstForRegion);
  EXPECT_EQ(first, (std::vector<bool>{true, true, true, false, false, false, false, false}));
}

TEST(PlannerFit, FullBodyAtSeventyFiveMinutesHasRoomForOneExtraSet) {
  FittedWorkout fitted = fitFullBody(75);
  EXPECT_EQ(kept(fitted), (Kept{{"leg-press", 4}, {"bench-press", 3}, {"lat-pulldown", 3},
                                {"romanian-deadlift", 3}, {"chest-supported-row", 3},
                                {"db-lateral-raise", 3}, {"overhead-cable-extension", 2},
                                {"incline-db-curl", 2}}));
  EXPECT_EQ(fitted.estimatedSeconds, 4474);
  EXPECT_EQ(fitted.addedSets, (std::map<std::string, int>{{"leg-press", 1}}));
  // The next candidate would overrun the 4500 s budget.
  Kept withBench = kept(fitted);
  withBench[1].second = 4;
  EXPECT_EQ(estimateAt(withBench), 4686);
}

TEST(PlannerFit, FullBodyAtSixtyMinutesTrimsAndDropsTheCheapestWork) {
  FittedWorkout fitted = fitFullBody(60);
  const Kept expected{{"leg-press", 3},         {"bench-press", 3},
                      {"lat-pulldown", 3},      {"romanian-deadlift", 2},
                      {"chest-supported-row", 2}, {"overhead-cable-extension", 2},
                      {"incline-db-curl", 2}};
  EXPECT_EQ(kept(fitted), expected);
  EXPECT_EQ(fitted.droppedExerciseIDs, (std::vector<std::string>{"db-lateral-raise"}));
  EXPECT_EQ(fitted.trimmedSets,
            (std::map<std::string, int>{{"romanian-deadlift", 1}, {"chest-supported-row", 1}}));
  EXPECT_TRUE(fitted.addedSets.empty());
  EXPECT_EQ(fitted.estimatedSeconds, 3477);

  // Neither trimmed set fits back in 3600 s, nor the dropped exercise at its minimum.
  Kept moreRDL = expected;
  moreRDL[3].second = 3;
  EXPECT_EQ(estimateAt(moreRDL), 3695);
  Kept moreRow = expected;
  moreRow[4].second = 3;
  EXPECT_EQ(estimateAt(moreRow), 3642);
  Kept withRaise = expected;
  withRaise.insert(withRaise.begin() + 5, {"db-lateral-raise", 2});
  EXPECT_EQ(estimateAt(withRaise), 3736);
}

TEST(PlannerFit, FullBodyAtFiftyMinutesWinsBackASetAndRestoresTheRaise) {
  FittedWorkout fitted = fitFullBody(50);
  EXPECT_EQ(kept(fitted), (Kept{{"leg-press", 3}, {"bench-press", 3}, {"lat-pulldown", 3},
                                {"chest-supported-row", 3}, {"db-lateral-raise", 2}}));
  EXPECT_EQ(fitted.droppedExerciseIDs,
            (std::vector<std::string>{"romanian-deadlift", "overhead-cable-extension", "incline-db-curl"}));
  EXPECT_EQ(fitted.trimmedSets, (std::map<std::string, int>{{"db-lateral-raise", 1}}));
  EXPECT_TRUE(fitted.addedSets.empty());
  EXPECT_EQ(fitted.estimatedSeconds, 2989);
  EXPECT_EQ(fitted.estimatedMinutes(), 50);

  // The stages: reduction ends at 2565 s and the row's third set brings 2730 s. Restoring tries
  // the deadlift first (priority 2), which would need 3176 s, then brings the raise back.
  EXPECT_EQ(estimateAt({{"leg-press", 3}, {"bench-press", 3}, {"lat-pulldown", 3}, {"chest-supported-row", 2}}), 2565);
  EXPECT_EQ(estimateAt({{"leg-press", 3}, {"bench-press", 3}, {"lat-pulldown", 3}, {"chest-supported-row", 3}}), 2730);
  EXPECT_EQ(estimateAt({{"leg-press", 3}, {"bench-press", 3}, {"lat-pulldown", 3}, {"romanian-deadlift", 2},
                        {"chest-supported-row", 3}}),
            3176);
}

TEST(PlannerFit, TenMinutesOrLessKeepsOnlyThePulldown) {
  for (int minutes : {10, 9, 0, -30}) {
    SCOPED_TRACE(minutes);
    FittedWorkout fitted = fitFullBody(minutes);
    EXPECT_EQ(kept(fitted), (Kept{{"lat-pulldown", 2}}));
    EXPECT_EQ(fitted.trimmedSets, (std::map<std::string, int>{{"lat-pulldown", 1}}));
    EXPECT_EQ(fitted.droppedExerciseIDs,
              (std::vector<std::string>{"leg-press", "bench-press", "romanian-deadlift",
                                        "chest-supported-row", "db-lateral-raise",
                                        "overhead-cable-extension", "incline-db-curl"}));
    EXPECT_TRUE(fitted.addedSets.empty());
    EXPECT_EQ(fitted.estimatedSeconds, 530);
    EXPECT_TRUE(fitted.exercises[0].isFirstForRegion);
  }
  // Reduction passes 1200 s with two of the three priority-1 compounds at one set, trims the
  // pulldown too (1035 s), and in the last phase drops the bench press and the leg press.
  EXPECT_EQ(estimateAt({{"leg-press", 1}, {"bench-press", 1}, {"lat-pulldown", 2}}), 1200);
  EXPECT_EQ(estimateAt({{"leg-press", 1}, {"bench-press", 1}, {"lat-pulldown", 1}}), 1035);
  EXPECT_EQ(estimateAt({{"leg-press", 1}, {"lat-pulldown", 1}}), 673);
  EXPECT_EQ(estimateAt({{"lat-pulldown", 1}}), 365);
}

// ---- Superset pairing ----

TEST(PlannerFit, UpperAAtSixtyMinutesWithAndWithoutPairing) {
  FittedWorkout plain = Planner::fit(upperA(), 60, false, ExerciseLibrary::byID());
  EXPECT_EQ(kept(plain), (Kept{{"bench-press", 3}, {"chest-supported-row", 3}, {"db-shoulder-press", 3},
                               {"lat-pulldown", 3}, {"db-lateral-raise", 2},
                               {"overhead-cable-extension", 3}, {"incline-db-curl", 3}}));
  EXPECT_EQ(plain.droppedExerciseIDs, (std::vector<std::string>{"reverse-pec-deck"}));
  EXPECT_EQ(plain.trimmedSets, (std::map<std::string, int>{{"db-lateral-raise", 1}}));
  EXPECT_EQ(plain.supersetPairs, 0);
  EXPECT_EQ(plain.estimatedSeconds, 3513);

  FittedWorkout paired = Planner::fit(upperA(), 60, true, ExerciseLibrary::byID());
  EXPECT_EQ(kept(paired), (Kept{{"bench-press", 3}, {"chest-supported-row", 3}, {"db-shoulder-press", 3},
                                {"lat-pulldown", 3}, {"db-lateral-raise", 3},
                                {"overhead-cable-extension", 3}, {"incline-db-curl", 3}}));
  std::vector<std::optional<int>> groups;
  for (const FittedExercise& e : paired.exercises) groups.push_back(e.supersetGroup);
  EXPECT_EQ(groups, (std::vector<std::optional<int>>{std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                     std::nullopt, 1, 1}));
  EXPECT_EQ(paired.droppedExerciseIDs, (std::vector<std::string>{"reverse-pec-deck"}));
  EXPECT_TRUE(paired.trimmedSets.empty());
  // A paired workout counts as cut: no set is added above the ideal.
  EXPECT_TRUE(paired.addedSets.empty());
  EXPECT_EQ(paired.supersetPairs, 1);
  EXPECT_EQ(paired.estimatedSeconds, 3530);
  EXPECT_EQ(Planner::estimate(paired.exercises, ExerciseLibrary::byID()), 3530);
}

// ---- Phases, protection and ties on a small library ----

ExerciseDefinition lift(std::string id, Muscle primary, Equipment equipment, MovementPattern pattern,
                        ExerciseKind kind, ClosedRange reps) {
  return ExerciseDefinition::make(std::move(id), "Lift", primary, {}, equipment, pattern, kind, reps,
                                  std::nullopt, 1, false, false, false, false, "", {"One.", "Two."},
                                  false);
}

ExerciseMap smallLibrary() {
  ExerciseMap library;
  for (ExerciseDefinition e : {
           lift("press", Muscle::chest, Equipment::barbell, MovementPattern::horizontalPress,
                ExerciseKind::compound, {5, 8}),
           lift("incline", Muscle::chest, Equipment::barbell, MovementPattern::inclinePress,
                ExerciseKind::compound, {5, 8}),
           lift("curl", Muscle::biceps, Equipment::cable, MovementPattern::curl,
                ExerciseKind::isolation, {30, 40}),
           lift("raise", Muscle::sideDelts, Equipment::cable, MovementPattern::lateralRaise,
                ExerciseKind::isolation, {30, 40}),
       }) {
    library.emplace(e.id, e);
  }
  return library;
}

// One set each, so nothing can be trimmed and only drops are left.
WorkoutPlan oneSetEach(const std::vector<std::pair<std::string, int>>& idsAndPriorities) {
  WorkoutPlan plan{"test", "Test", "", {}};
  for (const auto& [id, priority] : idsAndPriorities) plan.exercises.push_back({id, 1, 1, priority});
  return plan;
}

TEST(PlannerFit, TheLastCompoundOfAFamilyIsDroppedOnlyInTheLastPhase) {
  const ExerciseMap library = smallLibrary();
  // 120 + 292 + 192 + 192 = 796 s against 600 s. The press has the lowest priority but is the
  // only press: the equal drops of the two isolation exercises come first, the later one winning
  // the tie (604 s); with two exercises left only the last phase may drop, and then the press
  // goes (312 s). The raise then fits back at its minimum (504 s); the press does not.
  FittedWorkout fitted = Planner::fit(oneSetEach({{"press", 4}, {"curl", 1}, {"raise", 1}}), 10, false, library);
  EXPECT_EQ(kept(fitted), (Kept{{"curl", 1}, {"raise", 1}}));
  EXPECT_EQ(fitted.droppedExerciseIDs, (std::vector<std::string>{"press"}));
  EXPECT_EQ(fitted.estimatedSeconds, 504);

  // With a second press the first is not protected and, being least important, goes first.
  FittedWorkout twoPresses =
      Planner::fit(oneSetEach({{"press", 4}, {"incline", 1}, {"curl", 1}}), 10, false, library);
  EXPECT_EQ(twoPresses.droppedExerciseIDs.front(), "press");

  // Two exercises: nothing is dropped before the last phase, which keeps at least one.
  FittedWorkout two = Planner::fit(oneSetEach({{"press", 4}, {"curl", 1}}), 10, false, library);
  EXPECT_EQ(kept(two), (Kept{{"curl", 1}}));
  // A workout that fits is not cut: a priority-1 exercise grows one set above its ideal.
  FittedWorkout alone = Planner::fit(oneSetEach({{"press", 1}}), 10, false, library);
  EXPECT_EQ(kept(alone), (Kept{{"press", 2}}));
  EXPECT_EQ(alone.addedSets, (std::map<std::string, int>{{"press", 1}}));
}

TEST(PlannerFit, DroppingOneOfASupersetReturnsItsPartnerToPlainSets) {
  // Two long isolation sets (70 × 3.5 + 10 = 255 s each): pairing comes first, then both are
  // trimmed to one set (120 + 2 × 315 + 20 = 770 s, still over 600), and the last phase drops
  // the later one. The curl left alone is no superset: 120 + 255 + 60 = 435 s.
  ExerciseMap library;
  for (ExerciseDefinition e : {lift("curl", Muscle::biceps, Equipment::cable, MovementPattern::curl,
                                    ExerciseKind::isolation, {60, 80}),
                               lift("raise", Muscle::sideDelts, Equipment::cable, MovementPattern::lateralRaise,
                                    ExerciseKind::isolation, {60, 80})}) {
    library.emplace(e.id, e);
  }
  WorkoutPlan plan{"test", "Test", "", {{"curl", 3, 3, 1}, {"raise", 3, 3, 1}}};
  FittedWorkout fitted = Planner::fit(plan, 10, true, library);
  ASSERT_EQ(fitted.exercises.size(), 1u);
  EXPECT_EQ(fitted.exercises[0], (FittedExercise{"curl", 1, std::nullopt, false}));
  EXPECT_EQ(fitted.droppedExerciseIDs, (std::vector<std::string>{"raise"}));
  EXPECT_EQ(fitted.supersetPairs, 0);
  EXPECT_EQ(fitted.estimatedSeconds, 435);
}

TEST(PlannerFit, AnExerciseRestoredBetweenASupersetsMembersBreaksThePair) {
  // At 29 minutes (1740 s) the curl and the abduction end as a superset with the two leg curls
  // dropped. Restoring the lying leg curl between them would part the pair, so it is judged
  // with both back on plain sets (1882 s) and stays out; kept as a pair it would seem to fit.
  WorkoutPlan plan{"test", "Test", "",
                   {{"walking-lunge", 4, 3, 2}, {"incline-db-curl", 4, 2, 3}, {"lying-leg-curl", 1, 1, 4},
                    {"hip-abduction", 4, 3, 3}, {"seated-leg-curl", 4, 2, 4}}};
  FittedWorkout fitted = Planner::fit(plan, 29, true, ExerciseLibrary::byID());
  EXPECT_EQ(fitted.exercises, (std::vector<FittedExercise>{{"walking-lunge", 3, std::nullopt, true},
                                                           {"incline-db-curl", 4, 1, false},
                                                           {"hip-abduction", 4, 1, false}}));
  EXPECT_EQ(fitted.droppedExerciseIDs, (std::vector<std::string>{"lying-leg-curl", "seated-leg-curl"}));
  EXPECT_EQ(fitted.estimatedSeconds, 1579);

  const ExerciseMap& library = ExerciseLibrary::byID();
  EXPECT_EQ(Planner::estimate({{"walking-lunge", 3, std::nullopt, false}, {"incline-db-curl", 4, std::nullopt, false},
                               {"lying-leg-curl", 1, std::nullopt, false}, {"hip-abduction", 4, std::nullopt, false}},
                              library),
            1882);
  EXPECT_EQ(Planner::estimate({{"walking-lunge", 3, std::nullopt, false}, {"incline-db-curl", 4, 1, false},
                               {"lying-leg-curl", 1, std::nullopt, false}, {"hip-abduction", 4, 1, false}},
                              library),
            1692);
}

TEST(PlannerFit, WorkoutsOutsideTheLibrary) {
  WorkoutPlan unknown{"x", "X", "", {{"no-such-lift", 3, 2, 1}, {"another", 2, 2, 1}}};
  FittedWorkout fitted = Planner::fit(unknown, 60, true, ExerciseLibrary::byID());
  EXPECT_TRUE(fitted.exercises.empty());
  EXPECT_TRUE(fitted.droppedExerciseIDs.empty());
  EXPECT_EQ(fitted.estimatedSeconds, 120);

  // An unknown id is left out silently; the rest is fitted as if it were not planned.
  WorkoutPlan mixed = fullBody();
  mixed.exercises.insert(mixed.exercises.begin() + 2, PlannedExercise{"no-such-lift", 3, 2, 1});
  EXPECT_EQ(Planner::fit(mixed, 60, false, ExerciseLibrary::byID()), fitFullBody(60));
}

// ---- Weekly sets ----

TEST(PlannerWeeklySets, SumsTheFittedSetsByMuscleShare) {
  Program program{"Full Body", "", {fullBody()}};
  MuscleSets sets = Planner::weeklySets(program, 60, false, ExerciseLibrary::byID());
  // leg-press 3, bench-press 3, lat-pulldown 3, romanian-deadlift 2, chest-supported-row 2,
  // overhead-cable-extension 2, incline-db-curl 2; the raise was dropped.
  EXPECT_EQ(sets, (MuscleSets{{Muscle::quads, 3},      {Muscle::glutes, 2.5},    {Muscle::adductors, 1.5},
                              {Muscle::chest, 3},      {Muscle::frontDelts, 1.5}, {Muscle::triceps, 3.5},
                              {Muscle::lats, 4},       {Muscle::biceps, 4.5},    {Muscle::upperBack, 3.5},
                              {Muscle::hamstrings, 2}, {Muscle::lowerBack, 1},   {Muscle::rearDelts, 1},
                              {Muscle::forearms, 1}}));
  EXPECT_TRUE(Planner::weeklySets(Program{}, 60, false, ExerciseLibrary::byID()).empty());

  // Every workout of the program adds.
  Program twice{"", "", {fullBody(), fullBody()}};
  EXPECT_EQ(Planner::weeklySets(twice, 60, false, ExerciseLibrary::byID())[Muscle::biceps], 9);
}

// ---- Records ----

TEST(FittedWorkout, MinutesRoundHalvesUp) {
  struct Case {
    int64_t seconds;
    int64_t minutes;
  };
  for (Case c : {Case{2989, 50}, Case{90, 2}, Case{89, 1}, Case{0, 0}, Case{29, 0}, Case{30, 1}}) {
    FittedWorkout f;
    f.estimatedSeconds = c.seconds;
    EXPECT_EQ(f.estimatedMinutes(), c.minutes) << c.seconds;
  }
}

TEST(FittedWorkout, JSONKeepsFieldOrderAndLeavesAnAbsentGroupOut) {
  FittedWorkout f;
  f.exercises = {{"bench-press", 3, std::nullopt, true}, {"incline-db-curl", 2, 1, false}};
  f.estimatedSeconds = 2989;
  f.droppedExerciseIDs = {"romanian-deadlift"};
  f.trimmedSets = {{"db-lateral-raise", 1}};
  f.addedSets = {};
  f.supersetPairs = 1;
  const std::string text =
      R"({"exercises":[{"exerciseID":"bench-press","sets":3,"isFirstForRegion":true},)"
      R"({"exerciseID":"incline-db-curl","sets":2,"supersetGroup":1,"isFirstForRegion":false}],)"
      R"("estimatedSeconds":2989,"droppedExerciseIDs":["romanian-deadlift"],)"
      R"("trimmedSets":{"db-lateral-raise":1},"addedSets":{},"supersetPairs":1})";
  EXPECT_EQ(json::encode(f), text);
  EXPECT_EQ(json::decode<FittedWorkout>(text), f);
  EXPECT_EQ(std::hash<FittedWorkout>{}(json::decode<FittedWorkout>(text)), std::hash<FittedWorkout>{}(f));

  FittedExercise noGroup = json::decode<FittedExercise>(R"({"exerciseID":"a","sets":1,"isFirstForRegion":false})");
  EXPECT_FALSE(noGroup.supersetGroup);
  EXPECT_NE(noGroup, (FittedExercise{"a", 1, 0, false}));

  for (const char* key : {"exercises", "estimatedSeconds", "droppedExerciseIDs", "trimmedSets", "addedSets",
                          "supersetPairs"}) {
    SCOPED_TRACE(key);
    nlohmann::json tree = nlohmann::json::parse(text);
    tree.erase(key);
    EXPECT_THROW(json::decode<FittedWorkout>(tree.dump()), DecodeError);
  }
  EXPECT_THROW(json::decode<FittedExercise>(R"({"exerciseID":"a","isFirstForRegion":false})"), DecodeError);
}

}  // namespace
}  // namespace kova
