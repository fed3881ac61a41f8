// The two targets of a workout change: the workout in progress and a workout of the program.
//
// A change that names a workout reads the text `Changes::current` ("current", compared
// exactly) as the workout in progress (`AppData::activeSession`) and any other text as the id
// of a program workout (`workoutNamed`). The two never mix: a change to one leaves the other
// alone, also a workout in progress started from the program workout changed.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/program.h"

namespace kova::Changes {

// Whether the workout text names the workout in progress: exactly "current".
bool namesWorkoutInProgress(std::string_view workout);

// A copy of the workout in progress to change and put back. Refuses "No workout is in
// progress." when there is none.
WorkoutSession workoutInProgress(const AppData& data);

// The program workout with that id (`workoutNamed`, whose refusal it passes on), to change in
// place.
WorkoutPlan& programWorkout(std::string_view id, AppData& data);

// The index of the first exercise of the plan with that lift id, or the plan's size when none
// has it.
std::size_t planIndex(std::string_view exerciseID, const WorkoutPlan& plan);

}  // namespace kova::Changes
