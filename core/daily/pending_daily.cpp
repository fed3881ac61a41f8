#include "core/daily/pending_daily.h"

namespace kova {

namespace Focusing {

std::map<std::string, double> focusSecondsByDay(const AppData& data, Date now) {
  std::map<std::string, double> out;
  // Sessions are mostly stored day after day: the last day's entry is usually the one to add to,
  // and a new day usually goes at the end of the map.
  auto last = out.end();
  for (const FocusSession& s : data.focusSessions) {
    if (last == out.end() || last->first != s.day) last = out.try_emplace(out.end(), s.day, 0.0);
    last->second += s.worked(now);
  }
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
  auto last = out.end();  // meals are mostly stored day after day, as sessions are
  for (const Meal& m : data.meals) {
    if (last == out.end() || last->first != m.day) last = out.try_emplace(out.end(), m.day);
    NutritionTotals& t = last->second;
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
