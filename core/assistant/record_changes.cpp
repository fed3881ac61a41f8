/*
 * Makes the short changes to tasks, meals, favourites and body weight, and words the reply to
 * each. Most functions here hand the work to the task or nutrition code and then describe the
 * record it returns, so the reply shows what was stored or removed and not what was asked for.
 * Logging a weight does its own checks of day and range first. A refusal leaves as an exception
 * before any reply is built.
 */
#include "core/assistant/record_changes.h"

#include <cstddef>

#include "core/assistant/change_lookups.h"
#include "core/base/numbers.h"
#include "core/daily/nutrition.h"
#include "core/daily/tasks.h"
#include "core/model/body_weight.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/training/number_text.h"

namespace kova::Changes {

namespace {

using Describe::quoted;

// Days back, counted in calendar days from today, for which a weight may still be logged.
constexpr int64_t kWeightDaysBack = 400;

}  // namespace

ChangeOutcome addTask(const std::optional<std::string>& date, const NewTask& task, AppData& data, Date now,
                      const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  // A date that was given goes through `planWindow`; without one the task goes to today.
  const std::string day = date ? planWindow(*date, today, calendar) : today;
  const DayTask stored =
      Tasks::add(task.title, task.minutes.value_or(Tasks::defaultMinutes), day, data, now, calendar);
  return ChangeOutcome::made("Added " + quoted(stored.title) + " to " + Describe::dayWord(day, today, calendar) +
                             ". Its id is " + stored.id + ".");
}

ChangeOutcome removeTask(std::string_view task, AppData& data, Date now, const Calendar& calendar) {
  // The removed task is kept in a local because its title and day are needed for the reply after
  // it has left the list.
  const DayTask removed = Tasks::remove(task, data, now);
  return ChangeOutcome::made("Removed " + quoted(removed.title) + " from " +
                             Describe::dayWord(removed.day, DayKey::key(now, calendar), calendar) + ".");
}

ChangeOutcome reorderTasks(const std::vector<std::string>& order, AppData& data, Date now) {
  // Comes before the titles are looked up, so a refused order throws first and each `find`
  // searches the list in its new state.
  Tasks::reorder(order, data, now);
  std::string titles;
  // Names five tasks at most. With seven ids the reply lists five titles and ends in "and 2 more".
  for (std::size_t i = 0; i < order.size() && i < 5; ++i) {
    if (i > 0) titles += ", ";
    titles += quoted(data.tasks[Tasks::find(order[i], data)].title);
  }
  std::string message = "In this order now: " + titles;
  if (order.size() > 5) message += " and " + std::to_string(order.size() - 5) + " more";
  return ChangeOutcome::made(message + ".");
}

ChangeOutcome removeMeal(std::string_view meal, AppData& data, Date now) {
  const Meal removed = Nutrition::removeMeal(meal, data, now);
  return ChangeOutcome::made("Removed " + quoted(removed.name) + " (" + std::to_string(removed.calories) +
                             " kcal) from " + removed.day + ".");
}

ChangeOutcome saveFavorite(const MealChange& change, AppData& data, Date now) {
  // A missing name is passed as empty text and a missing number as 0, leaving it to
  // `Nutrition::saveFavorite` to accept or refuse them.
  const FavoriteMeal stored =
      Nutrition::saveFavorite(change.name.value_or(""), change.calories.value_or(0), change.protein.value_or(0),
                              change.carbs.value_or(0), change.fat.value_or(0), data, now);
  return ChangeOutcome::made("Kept " + quoted(stored.name) + " as a favourite: " +
                             Nutrition::summaryText(stored.calories, stored.protein) + ". Its id is " + stored.id +
                             ".");
}

ChangeOutcome removeFavorite(std::string_view favorite, AppData& data, Date now) {
  const FavoriteMeal removed = Nutrition::removeFavorite(favorite, data, now);
  return ChangeOutcome::made(quoted(removed.name) + " is no longer a favourite.");
}

ChangeOutcome logWeight(const std::optional<std::string>& date, double weight, AppData& data, Date now,
                        const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  std::string day = today;
  if (date) {
    day = dayKey(*date, calendar);
    // Day keys are compared as text, which relies on their sorting in date order. Today itself
    // passes.
    if (today < day) throw Refusal(day + " has not happened yet.");
    // Day 400 back is still accepted and day 401 is refused. The step is made on the calendar, so
    // a change of clocks does not shift the limit.
    const std::string earliest = DayKey::key(DayKey::adding(-kWeightDaysBack, now, calendar), calendar);
    if (day < earliest) throw Refusal(day + " is more than " + std::to_string(kWeightDaysBack) + " days back.");
  }
  // Written as a negated "inside the range" so that NaN, for which both comparisons are false, is
  // refused too. Both bounds are allowed.
  if (!(weight >= BodyWeight::range.lower && weight <= BodyWeight::range.upper)) {
    throw Refusal("Body weight is between 30 and 250 kg.");
  }
  // Rounds to one decimal for the reply alone: 72.46 becomes 724.6, then 725, and is shown as
  // 72.5. The next step logs the weight unrounded.
  std::string message = "Body weight for " + Describe::dayWord(day, today, calendar) + ": " +
                        formatNumber(roundHalfAway(weight * 10) / 10) + " kg.";
  // Logs the weight whatever the reply says; the result only decides whether the extra sentence is
  // added.
  if (BodyWeight::log(day, weight, data)) message += " Kova calculates with it from now on.";
  return ChangeOutcome::made(message);
}

}  // namespace kova::Changes
