// Shared fixtures of the tests of the workout changes: a program of two workouts, workouts in
// progress built entry by entry with readable ids, and a test base that performs changes and
// catches their refusals.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/apply_change.h"
#include "core/assistant/assistant_test_support.h"
#include "core/assistant/change_outcome.h"
#include "core/assistant/perform_change.h"
#include "core/model/app_data.h"

namespace kova::testing {

inline PlannedExercise planned(std::string id, int ideal, int min, int priority) {
  return PlannedExercise{std::move(id), ideal, min, priority};
}

// Upper A: bench press, barbell row, overhead press, lat pulldown, lateral raise, pushdown.
inline WorkoutPlan upperA() {
  return WorkoutPlan{"upper-a", "Upper A", "Upper body",
                     {planned("bench-press", 3, 2, 1), planned("barbell-row", 3, 2, 1),
                      planned("overhead-press", 3, 2, 2), planned("lat-pulldown", 3, 2, 2),
                      planned("db-lateral-raise", 3, 2, 3), planned("triceps-pushdown", 3, 2, 3)}};
}

// Lower A: back squat, Romanian deadlift, leg curl.
inline WorkoutPlan lowerA() {
  return WorkoutPlan{"lower-a", "Lower A", "Lower body",
                     {planned("back-squat", 3, 2, 1), planned("romanian-deadlift", 3, 2, 1),
                      planned("seated-leg-curl", 3, 2, 3)}};
}

inline SessionSet open(std::string id, std::optional<double> weight, int64_t reps) {
  return SessionSet{std::move(id), weight, reps, std::nullopt, std::nullopt};
}

inline SessionSet done(std::string id, double weight, int64_t reps, Date at) {
  return SessionSet{std::move(id), weight, reps, std::nullopt, at};
}

inline SessionExercise entry(std::string id, std::string exerciseID, std::vector<SessionSet> sets,
                             std::optional<bool> swappedOut = std::nullopt) {
  SessionExercise e = SessionExercise::make(std::move(id), std::move(exerciseID), std::move(sets), 120,
                                            SessionPhase::normal(), {}, "", "");
  e.swappedOut = swappedOut;
  return e;
}

// An entry of `count` sets of 60 kg × 8, the first `doneCount` of them done at `at`.
inline SessionExercise entryWithSets(std::string id, std::string exerciseID, int count, int doneCount, Date at) {
  std::vector<SessionSet> sets;
  for (int i = 0; i < count; ++i) {
    std::string setID = id + "-" + std::to_string(i + 1);
    sets.push_back(i < doneCount ? done(std::move(setID), 60, 8, at) : open(std::move(setID), 60.0, 8));
  }
  return entry(std::move(id), std::move(exerciseID), std::move(sets));
}

inline WorkoutSession inProgress(std::vector<SessionExercise> exercises, std::string name = "Upper A") {
  return WorkoutSession::make("W1", std::string("upper-a"), std::move(name), at(2026, 12, 25, 9, 0), std::nullopt,
                              std::move(exercises), std::nullopt);
}

// Today is 2026-12-25 in Berlin, 10:00; the document holds the two-workout program.
// A refusal case of a table: what is asked and the sentence it is refused with.
struct Refused {
  Change change;
  std::string sentence;
};

// How a refusal lists the fixture's program workouts.
inline const std::string kUpperAList = "It has: upper-a (Upper A), lower-a (Lower A).";

class WorkoutChangesTest : public ::testing::Test {
 protected:
  CountingIDs ids;
  const Date now = at(2026, 12, 25, 10, 0);
  AppData data;

  WorkoutChangesTest() { data.program = Program{"Upper / Lower", "Two workouts.", {upperA(), lowerA()}}; }

  ChangeOutcome perform(const Change& change) { return Changes::perform(change, data, now, berlin()); }

  // The refusal's sentence; the change must be refused through `Changes::apply` with the
  // document's bytes left as they were.
  std::string refusal(const Change& change) {
    const std::string before = data.encode();
    const ChangeOutcome outcome = Changes::apply(change, now, data, now, berlin());
    EXPECT_FALSE(outcome.applied) << outcome.message;
    EXPECT_EQ(data.encode(), before);
    return outcome.message;
  }

  const SessionExercise& active(std::size_t i) const { return data.activeSession->exercises.at(i); }
  std::vector<std::string> activeIDs() const {
    std::vector<std::string> out;
    for (const SessionExercise& e : data.activeSession->exercises) out.push_back(e.exerciseID);
    return out;
  }
  std::vector<std::string> planIDs(std::size_t workout) const {
    std::vector<std::string> out;
    for (const PlannedExercise& e : data.program.workouts.at(workout).exercises) out.push_back(e.exerciseID);
    return out;
  }
};

}  // namespace kova::testing
