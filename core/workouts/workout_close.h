// Finishing a workout: the closed form the document keeps, its structure against its plan, and
// rewriting the program's workout after the session.
//
// The structure of a session is its stored `structure`, else the ids of its exercises that were
// not swapped out, in order (exercises without a done set count; a swapped-in exercise stands
// where it was inserted). The caller appends a closed session to `AppData::sessions` and clears
// `AppData::activeSession`.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/base/date.h"
#include "core/model/workout_session.h"
#include "core/training/program.h"

namespace kova::Workouts {

// The stored structure, else the ids of the exercises not swapped out, in order.
std::vector<std::string> structure(const WorkoutSession& session);

// The session as kept: each exercise with only its done sets, exercises left without sets
// dropped, `structure` set to the structure before that, and `finishedAt` at the last logged set
// when `now` is more than 1,200 s (20 minutes) after it, else `now` (a stored `finishedAt` is not
// looked at). None when no set is done: there is nothing to keep.
std::optional<WorkoutSession> close(const WorkoutSession& session, Date now);

// True when the session came from a program workout, has its `planned` list and its structure
// differs from that list (order counts).
bool changedFromPlan(const WorkoutSession& session);

// Rewrites the first workout of the program whose id is the session's `workoutID` to follow the
// session: its exercises in the order of the session's structure (each id once; the planned
// exercise kept where the workout had one, otherwise a new one with the session's set count, at
// least 2, or 3 without such an exercise, 2 minimum sets and priority 2 for a catalogue compound
// and 3 otherwise), then the old exercises the session did not plan. Nothing changes without a
// `workoutID` or a workout with that id.
void adoptIntoProgram(const WorkoutSession& session, Program& program);

}  // namespace kova::Workouts
