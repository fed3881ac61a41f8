// The record changes the dispatcher carries out itself: adding, removing and ordering tasks,
// removing meals and favourites, saving a favourite, logging body weight.
//
// Each works on the document it is handed (the copy `Changes::apply` made) and either returns
// an applied outcome whose message the user and the assistant read, or throws: its own
// `Changes::Refusal`, or the refusal of the daily service it calls (`Tasks::Refusal`,
// `Nutrition::Refusal`), passed on unchanged. A refusal may come after a service changed the
// document; the caller drops the copy then. Every record written is stamped with `now` and
// every removal leaves its tombstone mapped to `now` (the services do both). `today` below is
// the day key of `now` in the calendar.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Adds the task on the day (`planWindow` of the date, or today without one) with its minutes,
// or 60 without them, through `Tasks::add`. "Added "title" to <day word>. Its id is <id>."
ChangeOutcome addTask(const std::optional<std::string>& date, const NewTask& task, AppData& data, Date now,
                      const Calendar& calendar);

// Removes the task with that id and writes its tombstone. "Removed "title" from <day word>."
ChangeOutcome removeTask(std::string_view task, AppData& data, Date now, const Calendar& calendar);

// Puts the tasks in the listed order (`Tasks::reorder`) and names the first five titles:
// "In this order now: "A", "B" and 2 more."
ChangeOutcome reorderTasks(const std::vector<std::string>& order, AppData& data, Date now);

// Removes the meal with that id and writes its tombstone. "Removed "name" (450 kcal) from
// <its stored day key>." Refuses an unknown id with a `Nutrition::Refusal`.
ChangeOutcome removeMeal(std::string_view meal, AppData& data, Date now);

// Stores a favourite from the change's name and amounts (absent ones as "" and 0) through
// `Nutrition::saveFavorite`; the note, date, time and favourite of the change are not used.
// "Kept "name" as a favourite: 520 kcal, 32 g protein. Its id is <id>."
ChangeOutcome saveFavorite(const MealChange& change, AppData& data, Date now);

// Removes the favourite with that id and writes its tombstone. ""name" is no longer a
// favourite." Refuses an unknown id with a `Nutrition::Refusal`.
ChangeOutcome removeFavorite(std::string_view favorite, AppData& data, Date now);

// Logs the body weight on the day (`dayKey` of the date, or today without one) through
// `BodyWeight::log`. Refuses, in this order: a day after today ("<day> has not happened
// yet."), a day before the one 400 calendar days before today ("<day> is more than 400 days
// back."), a weight outside 30…250 kg. "Body weight for <day word>: 72.3 kg." and, when the
// weight became the one the app reckons with, " Kova calculates with it from now on."
ChangeOutcome logWeight(const std::optional<std::string>& date, double weight, AppData& data, Date now,
                        const Calendar& calendar);

}  // namespace kova::Changes
