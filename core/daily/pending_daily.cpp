#include "core/daily/pending_daily.h"

namespace kova {

namespace Focusing {

std::map<std::string, double> focusSecondsByDay(const AppData& data, Date now) {
  std::map<std::string, double> out;
  for (const FocusSession& s : data.focusSessions) out[s.day] += s.worked(now);
  return out;
}

double focusMinutes(const std::string& dayKey, const AppData& data, Date now) {
  double seconds = 0;
  for (const FocusSession& s : data.focusSessions) {
    if (s.day == dayKey) seconds += s.worked(now);
  }
  return seconds / 60.0;
}

}  // namespace Focusing

namespace Nutrition {

std::map<std::string, NutritionTotals> totalsByDay(const AppData& data) {
  std::map<std::string, NutritionTotals> out;
  for (const Meal& m : data.meals) {
    NutritionTotals& t = out[m.day];
    t.calories += m.calories;
    t.protein += m.protein;
    t.carbs += m.carbs;
    t.fat += m.fat;
    t.meals += 1;
  }
  return out;
}

}  // namespace Nutrition
}  // namespace kova
