/*
 * Pins the entries written for catalogue lifts: the plain description, the log with its best sets
 * and history, the tuning, and the cases where keys are left out. Small builders make sets, lifts
 * and finished workouts, and `entryOf` runs them through the `exercise` overload that looks a lift
 * up by id, at a fixed moment after the workouts. One case also feeds the two `Node` overloads
 * from `liftLogs` and expects the same tree from them, so the ways to build an entry cannot drift
 * apart.
 */
#include "core/assistant/snapshot_exercises.h"

#include <gtest/gtest.h>

#include "core/assistant/snapshot_test_support.h"
#include "core/daily/daily_test_support.h"
#include "core/training/exercise_library.h"
#include "core/workouts/workout_start.h"

namespace kova::Snapshot {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;
using testing::at;
using testing::berlin;

// `done` decides whether the set carries a completion time, which is what makes it count in
// "last_sets" and as a best set. The time itself is the same for every done set, whatever day its
// workout is on.
SessionSet set(std::optional<double> weight, int64_t reps, bool done = true) {
  return SessionSet{"5E7A0000-0000-4000-8000-000000000000", weight, reps, std::nullopt,
                    done ? std::optional<Date>(at(2026, 3, 1)) : std::nullopt};
}

SessionExercise lift(std::string id, std::vector<SessionSet> sets) {
  SessionExercise e;
  e.id = "E0000000-0000-4000-8000-000000000000", e.exerciseID = std::move(id), e.sets = std::move(sets);
  return e;
}

// The id is made from the start in whole seconds, so workouts with equal starts share one. Their
// order in the log therefore rests on their place in the vector.
WorkoutSession workout(Date start, std::vector<SessionExercise> exercises) {
  WorkoutSession w;
  w.id = "B0000000-0000-4000-8000-" + std::to_string(static_cast<long long>(start.sinceReference));
  w.name = "Push A", w.startedAt = start, w.finishedAt = start + 3600, w.exercises = std::move(exercises);
  return w;
}

// A fatal assertion needs a function returning void, so a missing entry is recorded as a failure
// and an empty object returned. The caller's checks then fail in turn instead of reading an empty
// optional.
json entryOf(const std::string& id, const AppData& data, double bodyWeight = 80) {
  std::optional<json> entry = exercise(id, data, berlin(), at(2026, 4, 1, 9, 0), bodyWeight);
  EXPECT_TRUE(entry.has_value()) << id;
  return entry.value_or(json::object());
}

TEST(SnapshotExerciseDetails, DescribesTheCatalogueExercise) {
  const ExerciseDefinition& bench = *ExerciseLibrary::definition("bench-press");
  EXPECT_TRUE(sameTree(exerciseDetails(bench),
                       {{"exercise_id", "bench-press"},
                        {"name", "Barbell bench press"},
                        {"primary_muscle", "Chest"},
                        {"secondary_muscles", {"Front shoulders", "Triceps"}},
                        {"equipment", "Barbell"},
                        {"kind", "compound"},
                        {"rep_range", "5-8"},
                        {"rest_seconds", 180},
                        {"weight_is", "kg"},
                        {"how_to", bench.cues},
                        {"why_this_lift", bench.rationale}}));
  EXPECT_TRUE(sameTree(libraryEntry(bench), {{"exercise_id", "bench-press"},
                                             {"name", "Barbell bench press"},
                                             {"primary_muscle", "Chest"},
                                             {"equipment", "Barbell"},
                                             {"kind", "compound"}}));

  // What a weight means, the rest by kind, and names in sentence case with their kept words.
  const struct {
    const char* id;
    const char* weightIs;
    const char* kind;
    int rest;
  } cases[] = {{"push-up", "kg added", "compound", 120}, {"db-curl", "kg each", "isolation", 75}};
  for (const auto& c : cases) {
    json details = exerciseDetails(*ExerciseLibrary::definition(c.id));
    EXPECT_EQ(details["weight_is"], c.weightIs) << c.id;
    EXPECT_EQ(details["kind"], c.kind) << c.id;
    EXPECT_EQ(details["rest_seconds"], c.rest) << c.id;
  }
  // Over the whole catalogue, a key left out for some exercise would show as a smaller size.
  for (const ExerciseDefinition& definition : ExerciseLibrary::all()) {
    EXPECT_EQ(exerciseDetails(definition).size(), 11u) << definition.id;
    EXPECT_EQ(libraryEntry(definition).size(), 5u) << definition.id;
  }
}

TEST(SnapshotExercise, LogByStartHistoryOfTheLatestTwelveAndTheBestOfAll) {
  // Thirteen sessions, stored newest first: the heaviest is the oldest, outside the history.
  AppData data;
  // Day 1 + i gets 60 + i kg, except the first day with 100. At 5 reps an estimate is the weight
  // times 1 + 5/30: 100 gives 116.7, 61 gives 71.2 and 72 gives 84.0. The history drops March 1
  // and runs from the 2nd to the 13th, yet the best set is still the one of March 1. The undone
  // set of 4 reps must not appear in "last_sets".
  for (int i = 12; i >= 0; --i) {
    const double weight = i == 0 ? 100 : 60 + i;
    data.sessions.push_back(workout(at(2026, 3, 1 + i, 18, 0), {lift("bench-press", {set(weight, 5), set(weight, 4, false)})}));
  }
  json entry = entryOf("bench-press", data);
  EXPECT_EQ(entry["sessions_logged"], 13);
  EXPECT_EQ(entry["last_done"], "2026-03-13");
  EXPECT_TRUE(sameTree(entry["last_sets"], {"72 kg × 5"}));
  EXPECT_EQ(entry["best_set"], "100 kg × 5");
  EXPECT_EQ(entry["best_set_date"], "2026-03-01");
  EXPECT_TRUE(sameTree(entry["estimated_1rm_kg"], 116.7));
  ASSERT_EQ(entry["history"].size(), 12u);
  EXPECT_TRUE(sameTree(entry["history"][0], {{"date", "2026-03-02"}, {"best_set", "61 kg × 5"}, {"estimated_1rm_kg", 71.2}}));
  EXPECT_TRUE(sameTree(entry["history"][11], {{"date", "2026-03-13"}, {"best_set", "72 kg × 5"}, {"estimated_1rm_kg", 84.0}}));
  EXPECT_TRUE(entry.contains("next_time"));
  EXPECT_EQ(entry["next_time"].size(), 3u);
  EXPECT_EQ(entry["next_time"]["sets"].size(), 3u);

  // The logs gathered once for all lifts give the same entry.
  const auto logs = liftLogs(data.sessions);
  // Owns the arena of the nodes compared below, so it is declared outside those expressions. The
  // logs point into `data.sessions`, which is left unchanged from here on.
  SetTexts texts;
  EXPECT_TRUE(sameTree(exercise(*ExerciseLibrary::definition("bench-press"), logs.at("bench-press"),
                                Workouts::prescribe("bench-press", 3, data, at(2026, 4, 1, 9, 0), berlin()), data,
                                berlin(), 80, texts),
                       entry));
  // So does the engine's prescription taken without building the lift.
  const auto prescribed = Workouts::prescriptionsEach({"bench-press"}, 3, data, at(2026, 4, 1, 9, 0), berlin());
  // Passing the address picks the overload that takes a `Prescription`, whose targets still have
  // to be turned into opening weights.
  EXPECT_TRUE(sameTree(exercise(*ExerciseLibrary::definition("bench-press"), logs.at("bench-press"),
                                &prescribed.at("bench-press"), data, berlin(), 80, texts),
                       entry));
}

TEST(SnapshotExercise, EqualStartsAndEqualEstimates) {
  // Equal starts keep their stored order, so the one stored later is the latest; of equal
  // estimates on two days the earlier day holds the best.
  AppData data;
  const Date tuesday = at(2026, 3, 3, 18, 0);
  // By start the order becomes Monday, then the first and the second Tuesday workout as stored.
  // The latest is thus the one with 70 and 80 kg, and the three best sets of 80 × 5 tie, which
  // leaves Monday's as the best. The last history entry takes 80 kg over the 70 done before it.
  data.sessions = {workout(tuesday, {lift("bench-press", {set(80, 5)})}),
                   workout(at(2026, 3, 2, 18, 0), {lift("bench-press", {set(80, 5)})}),
                   workout(tuesday, {lift("bench-press", {set(70, 5), set(80, 5)})})};
  json entry = entryOf("bench-press", data);
  EXPECT_EQ(entry["last_done"], "2026-03-03");
  EXPECT_TRUE(sameTree(entry["last_sets"], {"70 kg × 5", "80 kg × 5"}));
  EXPECT_EQ(entry["best_set"], "80 kg × 5");
  EXPECT_EQ(entry["best_set_date"], "2026-03-02");
  ASSERT_EQ(entry["history"].size(), 3u);
  EXPECT_EQ(entry["history"][0]["date"], "2026-03-02");
  EXPECT_EQ(entry["history"][2]["best_set"], "80 kg × 5");
}

TEST(SnapshotExercise, EstimatesToOneDecimal) {
  const struct {
    double weight;
    int64_t reps;
    double written;
  } cases[] = {{101.25, 1, 101.3}, {101.24, 1, 101.2}, {60, 1, 60.0}, {90, 6, 108.0}};
  // A single rep is its own estimate, so the first three rows show the rounding alone: 101.25 goes
  // up to 101.3, 101.24 goes down to 101.2, and 60 stays a real. 90 × 6 is 90 times 1 + 6/30, or
  // 108.
  for (const auto& c : cases) {
    AppData data;
    data.sessions = {workout(at(2026, 3, 2, 18, 0), {lift("bench-press", {set(c.weight, c.reps)})})};
    json entry = entryOf("bench-press", data);
    EXPECT_TRUE(sameTree(entry["estimated_1rm_kg"], c.written)) << c.weight;
    EXPECT_TRUE(sameTree(entry["history"][0]["estimated_1rm_kg"], c.written)) << c.weight;
  }
}

TEST(SnapshotExercise, BodyWeightLiftWithoutLoad) {
  // At a body weight of 0 nothing is moved: the first done set is the best, estimated at 0.
  AppData data;
  data.sessions = {workout(at(2026, 3, 2, 18, 0), {lift("push-up", {set(0, 10), set(0, 12), set(10, 8)})})};
  json entry = entryOf("push-up", data, 0);
  EXPECT_TRUE(sameTree(entry["last_sets"], {"BW × 10", "BW × 12", "+10 kg × 8"}));
  EXPECT_EQ(entry["best_set"], "+10 kg × 8");
  // With the loaded set gone, the two sets left both estimate at 0. The tie goes to the first,
  // although the second has more reps, and the estimate is still written as 0.0.
  data.sessions[0].exercises[0].sets.pop_back();
  entry = entryOf("push-up", data, 0);
  EXPECT_EQ(entry["best_set"], "BW × 10");
  EXPECT_TRUE(sameTree(entry["estimated_1rm_kg"], 0.0));
}

TEST(SnapshotExercise, TuningAndLiftsWithoutDoneSets) {
  AppData data;
  const ExerciseDefinition& bench = *ExerciseLibrary::definition("bench-press");
  // A stored tuning equal to the defaults still counts as changed.
  data.tunings["bench-press"] = ExerciseTuning::defaults(bench);
  // A step of 1 kg and a starting weight of 12.5 kg. The starting weight has its key in the curl's
  // tuning, while the bench press, stored without one, shows no such key.
  data.tunings["db-curl"] = ExerciseTuning{ClosedRange{10, 15}, 1, 0, 12.5};
  // Logged once, nothing done.
  data.sessions = {workout(at(2026, 3, 2, 18, 0), {lift("db-curl", {set(12, 10, false)})})};

  json bench_ = entryOf("bench-press", data);
  EXPECT_TRUE(sameTree(bench_["tuning"], {{"rep_range", "5-8"}, {"load_step_kg", 2.5}, {"changed", true}}));
  // Never logged: no last or best keys, an empty history.
  EXPECT_EQ(bench_["sessions_logged"], 0);
  for (const char* key : {"last_done", "last_sets", "best_set", "best_set_date", "estimated_1rm_kg"}) {
    EXPECT_FALSE(bench_.contains(key)) << key;
  }
  EXPECT_TRUE(sameTree(bench_["history"], json::array()));

  json curl = entryOf("db-curl", data);
  EXPECT_EQ(curl["rep_range"], "10-15");
  EXPECT_TRUE(sameTree(curl["tuning"],
                       {{"rep_range", "10-15"}, {"load_step_kg", 1.0}, {"changed", true}, {"starting_weight_kg", 12.5}}));
  // The entry counts as logged and dates "last_done" although its one set was not done; the best
  // set and the history need a done set and stay empty.
  EXPECT_EQ(curl["sessions_logged"], 1);
  EXPECT_EQ(curl["last_done"], "2026-03-02");
  EXPECT_TRUE(sameTree(curl["last_sets"], json::array()));
  EXPECT_FALSE(curl.contains("best_set"));
  EXPECT_TRUE(sameTree(curl["history"], json::array()));

  // Without a stored tuning the catalogue's defaults show, unchanged.
  json row = entryOf("barbell-row", AppData{});
  EXPECT_EQ(row["tuning"]["changed"], false);
  EXPECT_EQ(row["tuning"]["rep_range"], row["rep_range"]);

  // Called directly, since `entryOf` reports a missing entry as a failure. Ids match by exact
  // case, so "Bench-Press" finds nothing even though "bench-press" has a stored tuning here.
  EXPECT_FALSE(exercise("my-own-lift", data, berlin(), at(2026, 4, 1), 80).has_value());
  EXPECT_FALSE(exercise("Bench-Press", data, berlin(), at(2026, 4, 1), 80).has_value());
}

}  // namespace
}  // namespace kova::Snapshot
