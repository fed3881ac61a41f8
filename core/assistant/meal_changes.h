// Logging a meal and changing a logged one, with the day's totals in the answer.
//
// The meal rules are those of `Nutrition::logMeal` and `Nutrition::updateMeal` (names and notes
// cleaned to 80 characters, 0…5000 kcal, 0…500 g of each macro, a time from 60 days before now
// up to 5 minutes after it); these changes add the reading of a day and a time of day. A time
// on a day is the day's first moment plus `time` × 60 s (noon, 43,200 s, when a past day is
// named without a time), also on a day the clocks change.
#pragma once

#include <string_view>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Logs a meal now, at `time` of today, or on an earlier `date` (a date equal to today's key
// counts as today), starting from the favourite `favorite` when given: each of name and amounts
// is the change's when given, else the favourite's (without a favourite: empty name, zero
// amounts); the note is the change's or empty. Refuses, in this order: a date that is not a day
// key, a day after today ("<key> has not happened yet."), a time of today more than 5 minutes
// ahead ("21:30 has not come yet today."), an unknown favourite ("There is no favourite "…"."),
// then the meal rules (`Nutrition::Refusal`). Message: "Logged "Oatmeal": 350 kcal, 12 g
// protein. Today stands at 1,450 kcal and 80 g protein. Its id is …".
ChangeOutcome logMeal(const MealChange& change, AppData& data, Date now, const Calendar& calendar);

// Changes the first meal with that id in place: name, note and amounts when given; a `date`
// moves it to that day (at `time`, else at its own time of day), a `time` alone moves it within
// its day. Refuses, in this order: an unknown id ("There is no meal "…"."), a date that is not
// a day key, a day after today, a new time more than 5 minutes ahead ("20:00 has not come yet
// today."), the meal rules, and a change that leaves every field of the meal as it was ("The
// meal is already like that.", `Nutrition::Refusal`). Stamps the meal with now. Message:
// ""Oatmeal" is now 350 kcal, 12 g protein. ", "It moved to yesterday. " when its day changed,
// then "Yesterday stands at 1,450 kcal and 80 g protein.".
ChangeOutcome updateMeal(std::string_view meal, const MealChange& change, AppData& data, Date now,
                         const Calendar& calendar);

}  // namespace kova::Changes
