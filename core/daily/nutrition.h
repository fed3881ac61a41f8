// Meals, favourite meals and the shared text clean-up.
//
// The user logs what they eat as meals (also straight from a saved favourite), changes and
// removes them, and keeps up to 40 favourites as templates. These rules check every value
// before the first write: an operation either changes the document it is handed and returns the
// record it wrote or removed, or throws a `Nutrition::Refusal` and leaves the document exactly
// as it was. Every write stamps `modifiedAt` with `now`; a removal leaves the tombstone
// "meal:" + id or "favorite:" + id mapped to `now`, which sync relies on.
//
// The text clean-up `cleanText` is applied by the whole system to names, titles and notes,
// each caller with its own length limit: line breaks become single spaces, the ends are
// trimmed, and the text is cut to a number of user-perceived characters (grapheme clusters),
// never inside one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/errors.h"
#include "core/model/app_data.h"
#include "core/model/meal.h"

namespace kova {

// What a set of meals adds up to: the sums of their amounts and how many meals were summed.
struct NutritionTotals {
  int64_t calories = 0;  // kcal
  int64_t protein = 0;   // g
  int64_t carbs = 0;     // g
  int64_t fat = 0;       // g
  int64_t meals = 0;     // meals summed

  bool operator==(const NutritionTotals&) const = default;
};

namespace Nutrition {

// The refusal of a meal or favourite edit; its message is the whole sentence the user reads.
class Refusal : public kova::Refusal {
 public:
  using kova::Refusal::Refusal;

  // Equal when the messages are equal.
  friend bool operator==(const Refusal& a, const Refusal& b) { return a.message() == b.message(); }
};

// A closed range of whole numbers, both ends included.
struct Range {
  int64_t lower = 0;
  int64_t upper = 0;

  constexpr bool contains(int64_t value) const { return lower <= value && value <= upper; }
};

// Characters kept of a meal or favourite name and of a meal note.
inline constexpr std::size_t nameLength = 80;
// kcal of one meal or favourite.
inline constexpr Range calorieRange{0, 5000};
// Grams of protein, of carbs and of fat of one meal or favourite.
inline constexpr Range macroRange{0, 500};
// The most favourites kept.
inline constexpr int64_t favoriteLimit = 40;
// A hand-set daily calorie target (kcal) and protein target (g).
inline constexpr Range calorieTargetRange{800, 6000};
inline constexpr Range proteinTargetRange{20, 400};
// A meal's time lies from this many seconds before `now` (60 days) …
inline constexpr double pastWindowSeconds = 5'184'000;
// … up to this many seconds after it, both ends included.
inline constexpr double futureWindowSeconds = 300;

// ---- Text clean-up ----

// Splits the text at line breaks (characters whose first code point is U+000A…U+000D, U+0085,
// U+2028 or U+2029; CR LF is one), drops empty pieces, joins the rest with one space, trims
// blanks (space separators, tab) from both ends, keeps the first `limit` characters and trims
// again. Spaces and tabs inside a line stay as they are. Never fails.
std::string cleanText(std::string_view text, std::size_t limit);

// ---- Meals ----

// Logs a meal at `at` (none: `now`) on the day key of that time in the calendar. The name and
// the note are cleaned with `nameLength`; the note may end up empty. Refuses, in this order, an
// empty name, calories outside `calorieRange`, a macro outside `macroRange`, a time later than
// now + 300 s, a time earlier than now − 60 days. Appends the meal with a fresh short id and
// returns it.
Meal logMeal(std::string_view name, std::string_view note, int64_t calories, int64_t protein,
             int64_t carbs, int64_t fat, std::optional<Date> at, AppData& data, Date now,
             const Calendar& calendar);

// Logs the first favourite with that id as a meal at `now` with an empty note; the checks of
// `logMeal` run on the favourite's stored values. The favourite is not changed. Refuses an
// unknown id first.
Meal logFromFavorite(std::string_view id, AppData& data, Date now, const Calendar& calendar);

// Changes the first meal with that id in place (its position is kept): each given field
// replaces the stored one (names and notes cleaned as in `logMeal`); a given time also moves
// the meal to that time's day key. The amount checks run on the merged meal, so a stored value
// already out of range is refused; then the time check on a given time; a result equal to the
// stored meal is refused ("The meal is already like that."). Returns the changed meal.
Meal updateMeal(std::string_view id, std::optional<std::string_view> name,
                std::optional<std::string_view> note, std::optional<int64_t> calories,
                std::optional<int64_t> protein, std::optional<int64_t> carbs,
                std::optional<int64_t> fat, std::optional<Date> at, AppData& data, Date now,
                const Calendar& calendar);

// Removes the first meal with that id and writes its tombstone; returns the removed meal.
Meal removeMeal(std::string_view id, AppData& data, Date now);

// ---- Favourites ----

// Cleans the name and checks it and the amounts as a meal's. The first favourite whose name
// equals the cleaned one under Unicode case folding is replaced in place (new spelling, new
// amounts, same id and position), whatever the number of favourites; a new name is refused
// while `favoriteLimit` or more are stored, else appended with a fresh short id. Returns the
// favourite as stored.
FavoriteMeal saveFavorite(std::string_view name, int64_t calories, int64_t protein, int64_t carbs,
                          int64_t fat, AppData& data, Date now);

// Removes the first favourite with that id and writes its tombstone; returns it. Meals logged
// from it keep their copies of its values.
FavoriteMeal removeFavorite(std::string_view id, AppData& data, Date now);

// ---- Reading ----

// "Breakfast" (04:00–10:29), "Lunch" (11:30–14:29), "Dinner" (17:30–21:29) or "Snack" (every
// other minute) for the hour and minute of the moment in the calendar.
std::string mealSlot(Date at, const Calendar& calendar);

// The sums of the meals' amounts and their count; five zeros for no meals. Stored amounts are
// read unchecked, so a sum beyond the 64-bit range is held at its end rather than overflowing.
NutritionTotals totalsOf(const std::vector<Meal>& meals);
// Adds one meal to the totals the way `totalsOf` adds each: meals added in the same order give
// the same sums.
void addMeal(NutritionTotals& totals, const Meal& meal);
// The totals of the meals whose stored `day` is the key.
NutritionTotals totals(std::string_view dayKey, const AppData& data);
// Every day key that has at least one meal (by the meals' stored `day`, not their time) mapped
// to its totals; days without meals are absent.
std::map<std::string, NutritionTotals> totalsByDay(const AppData& data);
// The meals whose stored `day` is the key, by `at` ascending, equal times by id as text.
std::vector<Meal> meals(std::string_view dayKey, const AppData& data);

// "1,234 kcal, 56 g protein": the calories grouped by thousands, the protein as a plain integer.
std::string summaryText(int64_t calories, int64_t protein);

}  // namespace Nutrition
}  // namespace kova
