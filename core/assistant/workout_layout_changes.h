// The changes that rearrange a workout without changing which lifts it holds: the order of its
// lifts and the number of sets of one lift, on the workout in progress or on a program workout.
//
// `workout` picks the target as for the lift changes (workout_target.h): "current" changes only
// the workout in progress, any other text only the program workout with that id. Each works on
// the document it is handed (the copy `Changes::apply` made) and returns an applied outcome, or
// throws a `Changes::Refusal` with one sentence; the caller drops the copy then. X below is
// `exerciseText` of a lift id.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/change_outcome.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Puts the lifts in the order given; lifts it leaves out follow in their old order. In the
// workout in progress only the open entries move (active, with a set not done), into the places
// open entries held; done lifts and swapped-out entries keep theirs: "Still to do today, in this
// order: <shortList>.". In a program workout: "Upper A now runs: <shortList>.". Refuses, in
// order: "A lift is named twice in the new order." (whatever the target); in progress "No
// workout is in progress.", "X is not in the workout in progress." (the first id that is no
// active entry); in the program the refusal of `workoutNamed`, "X is not in Upper A.".
ChangeOutcome reorderExercises(std::string_view workout, const std::vector<std::string>& order, AppData& data);

// Gives the lift `sets` sets. In the workout in progress open sets are appended as copies of the
// last set (`Workouts::addSet`) or the last open sets removed; done sets always stay: "X has 2
// sets today.". In a program workout it becomes the lift's `idealSets`, and its `minSets` is
// lowered to it when higher: "X is planned with 4 sets in Upper A, when the session has the
// time.". Refuses, in order: "A lift has 1 to 10 sets." (whatever the target); in progress "No
// workout is in progress.", "X is not in the workout in progress.", "3 sets of X are done
// already, so it cannot go down to 2."; in the program the refusal of `workoutNamed`, "X is
// not in Upper A.".
ChangeOutcome setSets(std::string_view workout, std::string_view exercise, int64_t sets, AppData& data);

}  // namespace kova::Changes
