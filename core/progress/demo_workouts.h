// The workouts of the sample document, made through the training engine.
//
// The sample's training history is not written set by set: each workout is suggested by the
// scheduler, prescribed by the engine from the sample's own earlier sessions, logged set by set
// and closed, one training day after the other, so that later prescriptions rest on what the
// sample already holds. The engine logs no set without a weight, so a set it proposes none for
// gets the demo starting weight.
//
// Sessions, exercises and sets are numbered instead of taking random identifiers, so that the
// same arguments give the same sample: the session that will stand at index n of
// `AppData::sessions` (the workout in progress: the index after the last) is
// "%08X-0000-4000-8000-000000000000" of n + 1, its exercise i has i + 1 in the second group and
// set j of it j + 1 in the last ("00000001-0002-4000-8000-000000000003").
#pragma once

#include <cstdint>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/training/exercise.h"

namespace kova::DemoData {

// The demo load in kg of one set of the exercise: 0 for a lift loaded by body weight; otherwise
// the base load of its movement pattern, adjusted for its equipment and kind, rounded to the
// equipment's step (halves away from zero) and at least one step. A barbell squat gives 70, a
// dumbbell incline press 18, a dumbbell lunge 6, a cable fly 15, a machine leg press 120.
double startingWeight(const ExerciseDefinition& definition);

// The workout of a training day: the scheduler's suggestion at 17:30 on `day` (the start of the
// day when the calendar has no such time) over the stamps of `data.sessions`, started through
// the engine; every set of every catalogue exercise is logged in order, its reps varied by one
// draw each (below 0.14 one fewer, at least 1; above 0.9 one more), the first 240 s after the
// start and each next one after the rest, change-over and work time of the set before. The
// closed session is appended to `data.sessions`. Nothing is made and nothing drawn when the
// program has no workouts or the engine plans none.
void dayWorkout(AppData& data, Date day, const Calendar& calendar, uint64_t& state);

// The workout in progress at `now`: the scheduler's suggestion started 1458 s before `now`, with
// the first two sets of its first exercise (one when it has one) logged 300 s and 600 s after
// the start, as prescribed; set as `data.activeSession` even when no set could be logged. Draws
// nothing. Without a planned workout `data.activeSession` is left as it is.
void workoutInProgress(AppData& data, Date now, const Calendar& calendar);

}  // namespace kova::DemoData
