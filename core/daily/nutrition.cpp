/*
 * Keeps the meals and favourite meals in `AppData` and adds up what was eaten. Each change cleans
 * the texts, checks the values and only then writes, so a `Refusal` leaves the data as it was.
 * Changed records carry the time of the change, and removed ones leave an entry in `data.deleted`.
 * The sums and the list of a day go by the day key stored in each meal, which is set when the meal
 * is logged or its time is changed, and not by working the day out again.
 */
#include "core/daily/nutrition.h"

#include <algorithm>
#include <limits>

#include "core/base/text.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/model/short_id.h"
#include "core/model/tombstone.h"

namespace kova::Nutrition {

namespace {

// A carriage return with its line feed is one character here, made of two code points, so looking
// at the first is enough.
bool startsWithLineBreak(std::string_view character) {
  std::u32string cps = unicode::codePoints(character);
  return !cps.empty() && unicode::isLineBreak(cps.front());
}

using Describe::quoted;

// Checks 1 to 3 of every meal and favourite: a name, and amounts in range.
void checkAmounts(std::string_view cleanedName, int64_t calories, int64_t protein, int64_t carbs,
                  int64_t fat) {
  // The order decides which message is seen: a meal with neither a name nor valid calories is
  // refused for its name.
  if (cleanedName.empty()) throw Refusal("A meal needs a name.");
  if (!calorieRange.contains(calories)) throw Refusal("A meal has between 0 and 5000 kcal.");
  if (!macroRange.contains(protein) || !macroRange.contains(carbs) || !macroRange.contains(fat)) {
    throw Refusal("Protein, carbs and fat are between 0 and 500 g each.");
  }
}

// Check 4: the time lies in the window around `now`. Written as the two conditions a good time
// meets, so a time that is not a number is refused too.
void checkTime(Date at, Date now) {
  if (!(at <= now + futureWindowSeconds)) throw Refusal("That time has not come yet.");
  if (!(at >= now - pastWindowSeconds)) throw Refusal("That is more than 60 days back.");
}

std::string newMealID(const AppData& data) {
  // The test is true for an id that a stored meal already has. Favourites are not looked at, since
  // the two lists are searched separately.
  return ShortID::make([&](std::string_view id) {
    return std::any_of(data.meals.begin(), data.meals.end(),
                       [&](const Meal& m) { return m.id == id; });
  });
}

std::string newFavoriteID(const AppData& data) {
  return ShortID::make([&](std::string_view id) {
    return std::any_of(data.favoriteMeals.begin(), data.favoriteMeals.end(),
                       [&](const FavoriteMeal& f) { return f.id == id; });
  });
}

template <class Record>
typename std::vector<Record>::iterator findByID(std::vector<Record>& list, std::string_view id) {
  // Gives the end of the list when nothing matches, so callers compare before they use it. Adding
  // to or erasing from the list can make the iterator invalid.
  return std::find_if(list.begin(), list.end(), [&](const Record& r) { return r.id == id; });
}

// a + b, held at the ends of the 64-bit range: stored amounts are read unchecked, and a sum of
// them must not overflow.
int64_t saturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // Two numbers overflow only when they have the same sign, so the sign of `b` tells which end was
  // passed: the maximum plus 1 stays at the maximum.
  return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
}

void add(NutritionTotals& t, const Meal& m) {
  t.calories = saturatingAdd(t.calories, m.calories);
  t.protein = saturatingAdd(t.protein, m.protein);
  t.carbs = saturatingAdd(t.carbs, m.carbs);
  t.fat = saturatingAdd(t.fat, m.fat);
  t.meals += 1;
}

}  // namespace

// Joins the lines of a text with single spaces and cuts it to `limit` characters as a reader sees
// them, so a character made of several code points is not split. "Rice", two line breaks and
// "Beans" become "Rice Beans".
std::string cleanText(std::string_view input, std::size_t limit) {
  std::string joined;
  std::string piece;
  auto flush = [&] {
    // Line breaks in a row, or one at the very start, find an empty piece and add no space.
    if (piece.empty()) return;
    if (!joined.empty()) joined += ' ';
    joined += piece;
    piece.clear();
  };
  for (const std::string& character : unicode::graphemes(input)) {
    if (startsWithLineBreak(character)) {
      flush();
    } else {
      piece += character;
    }
  }
  // The last line has no break after it and would be lost without this call.
  flush();
  std::string trimmed = unicode::trimBlanks(joined);
  // Trimming before the cut keeps leading blanks from using up the limit. Trimming again removes a
  // blank the cut leaves at the end: "Rice Beans" cut to 5 is "Rice " and becomes "Rice".
  return unicode::trimBlanks(unicode::graphemePrefix(trimmed, limit));
}

Meal logMeal(std::string_view name, std::string_view note, int64_t calories, int64_t protein,
             int64_t carbs, int64_t fat, std::optional<Date> at, AppData& data, Date now,
             const Calendar& calendar) {
  Meal meal;
  // The name is cleaned before the checks, so one made only of blanks or line breaks ends up empty
  // and is refused.
  meal.name = cleanText(name, nameLength);
  checkAmounts(meal.name, calories, protein, carbs, fat);
  meal.at = at.value_or(now);
  checkTime(meal.at, now);
  meal.id = newMealID(data);
  // The day is fixed in the calendar given now. A later call with another time zone does not move
  // the meal to another day.
  meal.day = DayKey::key(meal.at, calendar);
  meal.note = cleanText(note, nameLength);
  meal.calories = calories;
  meal.protein = protein;
  meal.carbs = carbs;
  meal.fat = fat;
  meal.modifiedAt = now;
  data.meals.push_back(meal);
  return meal;
}

Meal logFromFavorite(std::string_view id, AppData& data, Date now, const Calendar& calendar) {
  auto found = findByID(data.favoriteMeals, id);
  if (found == data.favoriteMeals.end()) throw Refusal("There is no favourite " + quoted(id) + ".");
  // A copy, so the name passed on does not point into the data that `logMeal` changes. The meal
  // takes over the values without a link: later changes to the favourite do not reach it.
  const FavoriteMeal favorite = *found;
  return logMeal(favorite.name, "", favorite.calories, favorite.protein, favorite.carbs,
                 favorite.fat, std::nullopt, data, now, calendar);
}

Meal updateMeal(std::string_view id, std::optional<std::string_view> name,
                std::optional<std::string_view> note, std::optional<int64_t> calories,
                std::optional<int64_t> protein, std::optional<int64_t> carbs,
                std::optional<int64_t> fat, std::optional<Date> at, AppData& data, Date now,
                const Calendar& calendar) {
  auto found = findByID(data.meals, id);
  if (found == data.meals.end()) throw Refusal("There is no meal " + quoted(id) + ".");
  // The changes go into a copy, so a refusal further down leaves the stored meal untouched.
  Meal copy = *found;
  if (name) copy.name = cleanText(*name, nameLength);
  if (note) copy.note = cleanText(*note, nameLength);
  if (calories) copy.calories = *calories;
  if (protein) copy.protein = *protein;
  if (carbs) copy.carbs = *carbs;
  if (fat) copy.fat = *fat;
  // The whole result is checked, not just the values given. A stored amount out of range therefore
  // blocks an edit of the name alone until the amount is corrected in the same call.
  checkAmounts(copy.name, copy.calories, copy.protein, copy.carbs, copy.fat);
  // The window applies only to a new time, so the note of a meal from 90 days ago can still be
  // changed. The day key has to move together with the time, or the sums would count the meal
  // under its old day.
  if (at) {
    checkTime(*at, now);
    copy.at = *at;
    copy.day = DayKey::key(*at, calendar);
  }
  // Compared before the time of change is set, so a call that changes nothing is refused and does
  // not look like an edit.
  if (copy == *found) throw Refusal("The meal is already like that.");
  copy.modifiedAt = now;
  *found = copy;
  return copy;
}

Meal removeMeal(std::string_view id, AppData& data, Date now) {
  auto found = findByID(data.meals, id);
  if (found == data.meals.end()) throw Refusal("There is no meal " + quoted(id) + ".");
  // Copied first, because erasing makes `found` invalid while the id and the result are still
  // needed.
  Meal removed = *found;
  data.meals.erase(found);
  data.deleted[Tombstone::meal(removed.id)] = now;
  return removed;
}

FavoriteMeal saveFavorite(std::string_view name, int64_t calories, int64_t protein, int64_t carbs,
                          int64_t fat, AppData& data, Date now) {
  const std::string cleaned = cleanText(name, nameLength);
  checkAmounts(cleaned, calories, protein, carbs, fat);
  // A name that differs only in case is the same favourite: saving "oats" over "Oats" keeps the id
  // and the place in the list and takes the new spelling and amounts.
  auto same = std::find_if(data.favoriteMeals.begin(), data.favoriteMeals.end(),
                           [&](const FavoriteMeal& f) { return unicode::caseFoldEquals(f.name, cleaned); });
  FavoriteMeal favorite;
  if (same != data.favoriteMeals.end()) {
    favorite = *same;
  } else {
    // The limit holds only for new names, so a full list can still be updated.
    if (static_cast<int64_t>(data.favoriteMeals.size()) >= favoriteLimit) {
      throw Refusal("Kova keeps at most " + std::to_string(favoriteLimit) +
                    " favourites. Remove one first.");
    }
    favorite.id = newFavoriteID(data);
  }
  favorite.name = cleaned;
  favorite.calories = calories;
  favorite.protein = protein;
  favorite.carbs = carbs;
  favorite.fat = fat;
  favorite.modifiedAt = now;
  // `same` is still valid here, as nothing was added to or taken from the list since the search.
  if (same != data.favoriteMeals.end()) {
    *same = favorite;
  } else {
    data.favoriteMeals.push_back(favorite);
  }
  return favorite;
}

FavoriteMeal removeFavorite(std::string_view id, AppData& data, Date now) {
  auto found = findByID(data.favoriteMeals, id);
  if (found == data.favoriteMeals.end()) throw Refusal("There is no favourite " + quoted(id) + ".");
  FavoriteMeal removed = *found;
  data.favoriteMeals.erase(found);
  data.deleted[Tombstone::favorite(removed.id)] = now;
  return removed;
}

std::string mealSlot(Date at, const Calendar& calendar) {
  DateComponents c = calendar.components(at);
  // Minutes since midnight, with both ends included: Breakfast is 04:00 to 10:29, Lunch 11:30 to
  // 14:29 and Dinner 17:30 to 21:29. Times between these, such as 11:00 (660), are a Snack.
  // Seconds are dropped, so 10:29:59 is still Breakfast.
  int minute = c.hour * 60 + c.minute;
  if (minute >= 240 && minute <= 629) return "Breakfast";
  if (minute >= 690 && minute <= 869) return "Lunch";
  if (minute >= 1050 && minute <= 1289) return "Dinner";
  return "Snack";
}

void addMeal(NutritionTotals& totals, const Meal& meal) { add(totals, meal); }

NutritionTotals totalsOf(const std::vector<Meal>& meals) {
  NutritionTotals t;
  for (const Meal& m : meals) {
    add(t, m);
  }
  return t;
}

NutritionTotals totals(std::string_view dayKey, const AppData& data) {
  NutritionTotals t;
  for (const Meal& m : data.meals) {
    if (m.day != dayKey) continue;
    add(t, m);
  }
  return t;
}

std::map<std::string, NutritionTotals> totalsByDay(const AppData& data) {
  std::map<std::string, NutritionTotals> byDay;
  // Meals are mostly stored day by day: the day of the one before is tried first, and a new day
  // tried at the end.
  auto day = byDay.end();
  for (const Meal& m : data.meals) {
    // The end check comes first because the first meal has no entry to compare with. `try_emplace`
    // returns the existing entry when the day is already there, so meals stored out of order still
    // add to the right sum; the hint affects only the speed.
    if (day == byDay.end() || day->first != m.day) day = byDay.try_emplace(byDay.end(), m.day);
    add(day->second, m);
  }
  return byDay;
}

std::vector<Meal> meals(std::string_view dayKey, const AppData& data) {
  std::vector<Meal> out;
  for (const Meal& m : data.meals) {
    if (m.day == dayKey) out.push_back(m);
  }
  // Meals at the same time are ordered by id, so the list does not depend on the order in which
  // they were stored.
  std::stable_sort(out.begin(), out.end(), [](const Meal& a, const Meal& b) {
    if (a.at != b.at) return a.at < b.at;
    return a.id < b.id;
  });
  return out;
}

std::string summaryText(int64_t calories, int64_t protein) {
  return Describe::wholeNumber(static_cast<double>(calories)) + " kcal, " +
         std::to_string(protein) + " g protein";
}

}  // namespace kova::Nutrition
