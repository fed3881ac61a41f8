#include "core/progress/nutrition_metrics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "core/daily/nutrition.h"
#include "core/progress/daily_tiles.h"
#include "core/progress/sections.h"

namespace kova::ProgressBoard {
namespace {

// The four series of the day totals of the meals, read for a span: every day with a meal has
// an entry, so all four have the first key of the meals' days.
struct NutritionSeries {
  DayValues protein, calories, carbs, fat;
};

NutritionSeries nutritionSeries(const AppData& data, DaySpan span) {
  std::vector<std::pair<int, const Meal*>> inSpan;
  SpanKeys keys(span);
  for (const Meal& meal : data.meals) {
    if (std::optional<int> day = keys.dayIn(meal.day)) inSpan.emplace_back(*day, &meal);
  }
  const std::optional<std::string_view> firstKey = keys.smallest();
  NutritionSeries out;
  if (!firstKey) return out;
  // Each day's meals are added in document order, as the day totals add them.
  auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(inSpan.begin(), inSpan.end(), earlier)) std::stable_sort(inSpan.begin(), inSpan.end(), earlier);
  for (DayValues* series : {&out.protein, &out.calories, &out.carbs, &out.fat}) series->values.reserve(inSpan.size());
  for (std::size_t i = 0; i < inSpan.size();) {
    const int day = inSpan[i].first;
    NutritionTotals totals;
    for (; i < inSpan.size() && inSpan[i].first == day; ++i) Nutrition::addMeal(totals, *inSpan[i].second);
    out.protein.values.push_back({day, static_cast<double>(totals.protein)});
    out.calories.values.push_back({day, static_cast<double>(totals.calories)});
    out.carbs.values.push_back({day, static_cast<double>(totals.carbs)});
    out.fat.values.push_back({day, static_cast<double>(totals.fat)});
  }
  for (DayValues* series : {&out.protein, &out.calories, &out.carbs, &out.fat}) {
    series->firstKey = std::string(*firstKey);
  }
  return out;
}

}  // namespace

std::vector<Metric> nutritionMetrics(const AppData& data, ProgressRange range, Date now,
                                     const Calendar& calendar) {
  DailyTiles tiles(range, now, calendar);
  const NutritionSeries series = nutritionSeries(data, tiles.span());
  constexpr const char* subtitle = "Average per day, estimated";
  tiles.add("food.protein", nutritionSection, "Protein", subtitle, series.protein,
            MetricUnit::grams, false, false, countRule(" g"));
  tiles.add("food.calories", nutritionSection, "Calories", subtitle, series.calories,
            MetricUnit::calories, false, false, kcalRule());
  tiles.add("food.carbs", nutritionSection, "Carbs", subtitle, series.carbs, MetricUnit::grams,
            false, true, countRule(" g"));
  tiles.add("food.fat", nutritionSection, "Fat", subtitle, series.fat, MetricUnit::grams, false,
            true, countRule(" g"));
  return tiles.take();
}

}  // namespace kova::ProgressBoard
