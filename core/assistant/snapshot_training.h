// The snapshot's training under way and planned: the workout in progress, set by set, and the
// program's workouts as they would be done today.
//
// A lift is named by its catalogue name in sentence case, or by its id when the catalogue does
// not know it (its muscle and program rep range are then the empty text, and its sets are
// written in plain kilograms). Sets are written as set texts (`Workouts::setText`). Each entry
// comes as a nlohmann tree of its own and as a node in the arena of a snapshot's tree.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/assistant/snapshot_inputs.h"
#include "core/assistant/snapshot_tree.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/program.h"

namespace kova::Snapshot {

// The workout in progress: "name", "workout_id" ("" without one), "elapsed_minutes" (whole
// minutes since the start, cut toward zero, never below 0), "sets_done", "sets_total",
// "volume_kg" (`Workouts::volume` with the settings' body weight, rounded) and "exercises"
// (`workoutExercise` of each, swapped-out ones included) always; "next_set" ("exercise", "set"
// from 1, "of", "target") at the first open set in session order; "rest_timer"
// ("remaining_seconds", "total_seconds", "after") while a rest with time left runs.
nlohmann::json activeWorkout(const WorkoutSession& session, const std::optional<RestState>& rest, const AppData& data,
                             Date now);
Node activeWorkout(const WorkoutSession& session, const std::optional<RestState>& rest, const AppData& data, Date now,
                   std::pmr::memory_resource& arena);

// One lift of the workout in progress: "exercise_id", "name", "primary_muscle", "swapped_out",
// "rest_seconds", "plan" and "plan_why" (the prescription's headline and reason),
// "previous_session_sets" (the sets logged last time) and "sets" ("set" from 1, "target" as the
// set stands, "done").
nlohmann::json workoutExercise(const SessionExercise& exercise);
Node workoutExercise(const SessionExercise& exercise, std::pmr::memory_resource& arena);

// The program's workout at `index` as the planner fits it to the session length today:
// "id", "name" and "focus" of `plan`; "about_minutes" (the fitted seconds ÷ 60, rounded);
// "exercises" ("exercise_id", "name", the fitted "sets" and the tuned "rep_range"), in fitted
// order; and "held_back", the plan's lifts the fit left out, in plan order. Without a fitted
// workout (an index outside the program) 0 minutes, no exercises and every plan lift held back.
nlohmann::json programWorkout(int64_t index, const WorkoutPlan& plan, const AppData& data);
Node programWorkout(int64_t index, const WorkoutPlan& plan, const AppData& data, std::pmr::memory_resource& arena);

}  // namespace kova::Snapshot
