// The workout of the program that comes up, fitted to the user's session length.
//
// A `PlannedWorkout` pairs a workout of `AppData::program` with its fit to
// `Settings::sessionMinutes` (`Planner::fit` without supersets, over the built-in catalogue), so
// the screens can tell what a session will hold and how long it takes before it is started.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/app_data.h"
#include "core/training/fitting.h"
#include "core/training/program.h"

namespace kova {

struct PlannedWorkout {
  int64_t index = 0;      // position of the workout in `AppData::program.workouts`
  WorkoutPlan workout;    // the program's workout as planned
  FittedWorkout fitted;   // the workout fitted to the session length

  // The number of fitted exercises.
  int64_t exerciseCount() const;
  // The estimated length: the fitted seconds in whole minutes, then to the nearest 5 (halves
  // away from zero in both steps), and 5 when that is below 6 (0 s → 5, 450 s → 10, 2700 s → 45).
  int64_t minutes() const;
  // "6 exercises, about 45 min"; "1 exercise, about 5 min".
  std::string summary() const;

  bool operator==(const PlannedWorkout&) const = default;
};

namespace Workouts {

// The program's workout at `index` fitted to the settings' session length, without supersets,
// over the built-in catalogue; none when the index lies outside the program's workouts.
std::optional<PlannedWorkout> planned(int64_t index, const AppData& data);

}  // namespace Workouts
}  // namespace kova
