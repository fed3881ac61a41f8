// The changes of which lifts a workout holds: swapping one lift for another, adding a lift and
// taking one out, on the workout in progress or on a program workout.
//
// `workout` picks the target (workout_target.h): "current" changes only the workout in
// progress, any other text only the program workout with that id, from its next session on.
// Each works on the document it is handed (the copy `Changes::apply` made) and returns an
// applied outcome, or throws a `Changes::Refusal` with one sentence; the caller drops the copy
// then. Only `AppData::activeSession` or that one `WorkoutPlan` changes, in its place.
//
// X below is `exerciseText` of the `exercise` argument, Y of the `replacement`. In the workout
// in progress a lift counts when its entry is not swapped out; an entry that is keeps only its
// done sets. A lift of a program workout is its first `PlannedExercise` with that id.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Puts the catalogue lift `replacement` in the place of `exercise`. In the workout in progress
// through `Workouts::replaceExercise` (prescribed for the sets left open; an entry with done
// sets keeps them, swapped out, and the new entry follows it): "Swapped X for Y in today's
// workout."; in a program workout the exercise takes the new id and keeps its sets, priority and
// place: "Swapped X for Y in Upper A, from its next session on.". Refuses, in order: "Kova has
// no lift "…"." (the replacement, whatever the target); in progress "No workout is in
// progress.", "X is not in the workout in progress.", "Y is already in the workout.", "Every set
// of X is done, so there is nothing left to swap."; in the program the refusal of
// `workoutNamed`, "X is not in Upper A.", "Y is already in Upper A.".
ChangeOutcome swapExercise(std::string_view workout, std::string_view exercise, std::string_view replacement,
                           AppData& data, Date now, const Calendar& calendar);

// Adds the catalogue lift with `sets` sets (3 when absent) at `position`, counted from 1 over
// every entry (swapped-out ones included), kept within the list; at the end when absent. In the
// workout in progress prescribed by `Workouts::prescribe`: "Added X to today's workout, 3
// sets."; in a program workout as a `PlannedExercise` with at most 2 minimum sets and priority 3
// for an isolation lift, 2 for a compound one: "Added X to Upper A, 3 sets, from its next
// session on.", then " A 45 min session has no room for it yet: it is held back until the
// session is longer or another lift goes." when the plan's fit to the session length leaves it
// out (it stays in the plan). Refuses, in order: "Kova has no lift "…".", "A lift has 1 to 10
// sets."; in progress "No workout is in progress.", "X is already in the workout.", "Kova could
// not plan X."; in the program the refusal of `workoutNamed`, "X is already in Upper A.".
ChangeOutcome addExercise(std::string_view workout, std::string_view exercise, std::optional<int64_t> sets,
                          std::optional<int64_t> position, AppData& data, Date now, const Calendar& calendar);

// Takes the lift out, found by its id alone (not looked up in the catalogue). In the workout in
// progress an entry with done sets keeps them and is swapped out ("Took the open sets of X out
// of today's workout. The 2 sets already done stay logged."), one without is removed ("Removed
// X from today's workout."); in a program workout the exercise is removed: "Removed X from
// Upper A, from its next session on.". Refuses, in order: in progress "No workout is in
// progress.", "X is not in the workout in progress.", "X is the only lift left. Finish or
// discard the workout in Kova instead."; in the program the refusal of `workoutNamed`, "X is not
// in Upper A.", "X is the only lift in Upper A.".
ChangeOutcome removeExercise(std::string_view workout, std::string_view exercise, AppData& data);

}  // namespace kova::Changes
