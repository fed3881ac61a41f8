// Small builders shared by the tests of the workout rules: sets, exercises and sessions with
// readable ids, and a UUID source that counts so the ids of new records are known.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/date.h"
#include "core/base/uuid.h"
#include "core/model/workout_session.h"
#include "core/training/engine_records.h"

namespace kova::workouts_test {

// 2026-03-10 08:00 UTC, a Tuesday, seconds after 2001.
inline constexpr double kMorning = 794822400.0;

// "00000000-0000-4000-8000-00000000000n" for n.
inline std::string countedUUID(uint64_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012llX", static_cast<unsigned long long>(n));
  return text;
}

// While alive, new ids are countedUUID(1), countedUUID(2) ...
struct CountingIDs {
  uint64_t next = 0;
  ScopedUUIDSource source{[this] { return countedUUID(++next); }};
};

inline SessionSet openSet(std::optional<double> weight, int64_t reps,
                          std::optional<SetTarget> target = std::nullopt) {
  return SessionSet{"S", weight, reps, std::move(target), std::nullopt};
}

inline SessionSet doneSet(std::optional<double> weight, int64_t reps, double at = kMorning,
                          std::optional<SetTarget> target = std::nullopt) {
  return SessionSet{"S", weight, reps, std::move(target), Date(at)};
}

inline SetTarget target(std::optional<double> weight, int reps, ClosedRange range = {8, 12}, int rir = 2,
                        bool allOut = false) {
  return SetTarget{weight, reps, range, rir, allOut};
}

inline SessionExercise exercise(std::string exerciseID, std::vector<SessionSet> sets,
                                SessionPhase phase = SessionPhase::normal()) {
  return SessionExercise::make("E", std::move(exerciseID), std::move(sets), 120, phase, {}, "", "");
}

inline WorkoutSession session(std::string id, double startedAt, std::vector<SessionExercise> exercises,
                              std::optional<std::string> workoutID = std::nullopt, std::string name = "Workout") {
  return WorkoutSession::make(std::move(id), std::move(workoutID), std::move(name), Date(startedAt), std::nullopt,
                              std::move(exercises), std::nullopt);
}

}  // namespace kova::workouts_test
