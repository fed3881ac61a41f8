// The lookups every change rule shares.
//
// A tool call names things by text: a program workout by its id, a lift by its catalogue id, a
// lift of the workout in progress by its exercise id, a day by its day key. These lookups
// resolve such a text against the document or the built-in catalogue and own the refusal
// sentences that several rules share. Ids match as whole texts, case-sensitive and untrimmed;
// the first match in list order wins. Nothing here changes the document; a failed lookup throws
// a `Changes::Refusal`, which ends the change.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/exercise.h"

namespace kova::Changes {

// The index in `data.program.workouts` of the first workout whose `id` is the text. Refuses
// "The program has no workout "…". It has: " and every workout as id + " (" + name + ")",
// joined by ", ", then "." (a program without workouts gives "It has: .").
std::size_t workoutNamed(std::string_view id, const AppData& data);

// How a lift reads inside a sentence: the sentence-case name of the catalogue lift with that
// id ("Romanian deadlift"), or the id itself in straight double quotes when the catalogue has
// none. Never throws.
std::string exerciseText(std::string_view id);

// The catalogue's lift with that id. Refuses "Kova has no lift "…"." with the id as given.
const ExerciseDefinition& liftNamed(std::string_view id);

// The index in `session.exercises` of the first entry with that `exerciseID` that is not
// swapped out. Refuses `exerciseText` + " is not in the workout in progress.".
std::size_t sessionIndex(std::string_view id, const WorkoutSession& session);
// The same search; none instead of the refusal.
std::optional<std::size_t> findSessionIndex(std::string_view id, const WorkoutSession& session);

// The first four lifts as `exerciseText`, joined by ", ", then " and " + the rest's number +
// " more" when there are more than four; the empty text for no ids. Never throws.
std::string shortList(const std::vector<std::string>& ids);

// The text, once it is known to be a day key: it reads as a date in the calendar and is
// exactly that date's key (zero-padded, no day the calendar would roll over). Refuses "\"" +
// text + "\" is not a date." otherwise.
std::string dayKey(std::string_view text, const Calendar& calendar);

// The day key of a day something may be planned on: `dayKey` first, then refuses a day before
// today (key + " is over. A day can be planned from today on.") and a day more than 365
// calendar days after today ("A day can be planned up to a year ahead."). `today` is the day
// key of now in the same calendar.
std::string planWindow(std::string_view text, std::string_view today, const Calendar& calendar);

}  // namespace kova::Changes
