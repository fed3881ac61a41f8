// The changes of the workout in progress as a whole: starting one, logging a set or opening it
// again, and dropping the workout without keeping it.
//
// Each works on the document it is handed (the copy `Changes::apply` made) and returns an
// applied outcome, or throws a `Changes::Refusal` with one sentence; the caller drops the copy
// then. Only `AppData::activeSession` changes: a workout joins `sessions` when it is finished,
// never here, and a discarded one leaves no tombstone (finished workouts have none).
//
// A lift is named by its catalogue id and read in sentences as `exerciseText` (X below). Set
// numbers count the sets of one entry from 1. Entries that were swapped out keep only their
// done sets: logging passes over them, opening a set again and counting what a discard drops
// include them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Starts the program workout with that id (`workoutNamed`, "current" being no id of its own
// here), or without one the workout the scheduler suggests next, fitted to the session length
// and prescribed by `Workouts::start`. "Started Upper A: 6 lifts." with `startedWorkout` set.
// Refuses, in order: "A workout is already in progress: <name>.", the refusal of
// `workoutNamed`, "The program has no workout to start." (no workout given and none in the
// program), "<plan name> has no lifts to do." (the session would be empty).
ChangeOutcome startWorkout(const std::optional<std::string>& workout, AppData& data, Date now,
                           const Calendar& calendar);

// Logs the set of the lift's entry (the first active entry, or without a set number the first
// active entry with an open set) with the weight and reps given, or with those already in the
// set: "Logged set 3 of X: 80 kg × 8.". An open set is stamped done at `now` and the lift's
// open later sets are adjusted (`Workouts::logSet`); a set done before is corrected in place,
// keeping its `completedAt` and the other sets: "Corrected set 2 of X to 100 kg × 8.".
// Refuses, in order: "No workout is in progress.", "X is not in the workout in progress.",
// "Every set of X is done. Name a set to correct it, or add a set first." (no set number),
// "X has 4 sets today, so there is no set 5.", "<weight> kg is not a weight Kova can log."
// (outside -300 … 1000), "<reps> reps is not a number Kova can log." (outside 1 … 200), "Set 2
// of X has no weight yet. Say how much was lifted.".
ChangeOutcome logSet(std::string_view exercise, std::optional<int64_t> set, std::optional<double> weight,
                     std::optional<int64_t> reps, AppData& data, Date now);

// Opens a done set of the lift again; its weight, reps and target stay. Without a set number
// it is the last done set of the last entry of the lift that has one, swapped-out entries
// included; with one it is that set of the first active entry (of the first entry when all are
// swapped out). "Set 2 of X is open again." Refuses, in order: "No workout is in progress.",
// "X is not in the workout in progress.", "No set of X is done, so there is nothing to undo."
// (no set number), "X has 4 sets today, so there is no set 5.", "Set 2 of X is not done, so
// there is nothing to undo.".
ChangeOutcome unlogSet(std::string_view exercise, std::optional<int64_t> set, AppData& data);

// Drops the workout in progress: "Discarded Upper A. Nothing was logged in it." or "… The 7
// sets logged in it were not kept." (done sets of every entry). Refuses "No workout is in
// progress.".
ChangeOutcome discardWorkout(AppData& data);

}  // namespace kova::Changes
