/*
 * Turns a `MealChange`, whose fields are all optional, into a full call to `Nutrition::logMeal` or
 * `Nutrition::updateMeal` and words the answer. Both functions first work out the moment of the
 * meal as a day's start plus seconds and refuse one that lies ahead. The limits on names and
 * amounts are left to `Nutrition`. The day's totals are read after the change, so the sentence
 * about the day already includes it.
 */
#include "core/assistant/meal_changes.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/assistant/change_days.h"
#include "core/assistant/change_lookups.h"
#include "core/base/clock_text.h"
#include "core/daily/nutrition.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova::Changes {

namespace {

constexpr double kNoon = 43200;        // seconds after the day's first moment
constexpr double kFutureLeeway = 300;  // seconds after now

using Describe::quoted;

// "<Day word> stands at 1,450 kcal and 80 g protein."
std::string dayStanding(const std::string& day, const std::string& today, const AppData& data,
                        const Calendar& calendar) {
  // Sums the meals as `data` holds them now, so the callers have to change the meal before they
  // call this.
  const NutritionTotals totals = Nutrition::totals(day, data);
  return openingDayWord(day, today, calendar) + " stands at " +
         Describe::grouped(static_cast<double>(totals.calories)) + " kcal and " + std::to_string(totals.protein) +
         " g protein.";
}

}  // namespace

ChangeOutcome logMeal(const MealChange& change, AppData& data, Date now, const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  Date at = now;
  // A date equal to today's key falls through to the branch below: without a time the meal is
  // logged at now, not at noon, and with one it still gets the check against the clock.
  if (change.date && *change.date != today) {
    const std::string day = dayKey(*change.date, calendar);
    // Day keys are zero-padded year-month-day text, so comparing them as strings compares the
    // dates.
    if (today < day) throw Refusal(day + " has not happened yet.");
    at = dayStart(day, calendar) + (change.time ? static_cast<double>(*change.time) * 60 : kNoon);
  } else if (change.time) {
    at = dayStart(today, calendar) + static_cast<double>(*change.time) * 60;
    // At 10:00 a time of 10:05 is just accepted and 10:06 is refused.
    if (at > now + kFutureLeeway) {
      throw Refusal(Describe::clockOfDouble(static_cast<double>(*change.time)) + " has not come yet today.");
    }
  }

  std::string name = change.name.value_or("");
  int64_t calories = change.calories.value_or(0);
  int64_t protein = change.protein.value_or(0);
  int64_t carbs = change.carbs.value_or(0);
  int64_t fat = change.fat.value_or(0);
  if (change.favorite) {
    auto found = std::find_if(data.favoriteMeals.begin(), data.favoriteMeals.end(),
                              [&](const FavoriteMeal& f) { return f.id == *change.favorite; });
    if (found == data.favoriteMeals.end()) throw Refusal("There is no favourite " + quoted(*change.favorite) + ".");
    // A value that is given wins even when it is zero: `fat` 0 replaces a favourite's 14.
    name = change.name.value_or(found->name);
    calories = change.calories.value_or(found->calories);
    protein = change.protein.value_or(found->protein);
    carbs = change.carbs.value_or(found->carbs);
    fat = change.fat.value_or(found->fat);
  }

  const Meal meal =
      Nutrition::logMeal(name, change.note.value_or(""), calories, protein, carbs, fat, at, data, now, calendar);
  return ChangeOutcome::made("Logged " + quoted(meal.name) + ": " +
                             Nutrition::summaryText(meal.calories, meal.protein) + ". " +
                             dayStanding(meal.day, today, data, calendar) + " Its id is " + meal.id + ".");
}

ChangeOutcome updateMeal(std::string_view meal, const MealChange& change, AppData& data, Date now,
                         const Calendar& calendar) {
  auto found = std::find_if(data.meals.begin(), data.meals.end(), [&](const Meal& m) { return m.id == meal; });
  if (found == data.meals.end()) throw Refusal("There is no meal " + quoted(meal) + ".");
  // A copy, because the update changes the stored meal in place and the old day is needed
  // afterwards to tell whether it moved.
  const Meal before = *found;
  const std::string today = DayKey::key(now, calendar);

  // Stays empty when neither date nor time is given, which leaves the meal's moment as it is.
  std::optional<Date> at;
  if (change.date || change.time) {
    const std::string day = change.date ? dayKey(*change.date, calendar) : before.day;
    if (today < day) throw Refusal(day + " has not happened yet.");
    // Without a new time the meal keeps its distance from the start of its own day: a dinner at
    // 20:00 gives 72,000 s. Moved to today at 10:00, it is refused as not come yet.
    const double seconds =
        change.time ? static_cast<double>(*change.time) * 60 : before.at - calendar.startOfDay(before.at);
    at = dayStart(day, calendar) + seconds;
    if (*at > now + kFutureLeeway) {
      throw Refusal(Describe::clockOfDouble(seconds / 60) + " has not come yet today.");
    }
  }

  // Keeps "not given" apart from "given but empty". The views point into `change`, which outlives
  // the call below.
  auto view = [](const std::optional<std::string>& text) {
    return text ? std::optional<std::string_view>(*text) : std::nullopt;
  };
  const Meal changed = Nutrition::updateMeal(meal, view(change.name), view(change.note), change.calories,
                                             change.protein, change.carbs, change.fat, at, data, now, calendar);
  std::string message =
      quoted(changed.name) + " is now " + Nutrition::summaryText(changed.calories, changed.protein) + ". ";
  if (changed.day != before.day) message += "It moved to " + Describe::dayWord(changed.day, today, calendar) + ". ";
  return ChangeOutcome::made(message + dayStanding(changed.day, today, data, calendar));
}

}  // namespace kova::Changes
