// Per-day totals of focus time and meals, and the refusal of the meal rules.
//
// The day goals, the streak views and the food coach read how much focus time and food each
// day holds; these are the totals they rest on.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "core/base/date.h"
#include "core/base/errors.h"
#include "core/model/app_data.h"

namespace kova {

namespace Focusing {

// Worked seconds (`FocusSession::worked` at `now`, so an open session counts up to its pause or
// `now`) summed under each session's stored `day`; days without sessions are absent.
std::map<std::string, double> focusSecondsByDay(const AppData& data, Date now);
// The worked seconds of the sessions whose `day` is the key, divided by 60; 0 without any.
double focusMinutes(const std::string& dayKey, const AppData& data, Date now);

}  // namespace Focusing

// The sums of a group of meals: calories, protein, carbs and fat, and how many meals.
struct NutritionTotals {
  int64_t calories = 0;
  int64_t protein = 0;
  int64_t carbs = 0;
  int64_t fat = 0;
  int64_t meals = 0;

  bool operator==(const NutritionTotals&) const = default;
};

namespace Nutrition {

// A refused meal or food-goal operation: one sentence for the user.
class Refusal : public kova::Refusal {
 public:
  using kova::Refusal::Refusal;
  friend bool operator==(const Refusal& a, const Refusal& b) { return a.message() == b.message(); }
};

// The totals of all meals grouped by their stored `day` (not by a key made again from `at`);
// days without meals are absent.
std::map<std::string, NutritionTotals> totalsByDay(const AppData& data);

}  // namespace Nutrition
}  // namespace kova
