#include "core/progress/nutrition_metrics.h"

#include <optional>
#include <string>

#include "core/daily/nutrition.h"
#include "core/progress/daily_metric.h"
#include "core/progress/sections.h"

namespace kova::ProgressBoard {

std::vector<Metric> nutritionMetrics(const AppData& data, ProgressRange range, Date now,
                                     const Calendar& calendar) {
  DaySeries protein, calories, carbs, fat;
  for (const auto& [key, totals] : Nutrition::totalsByDay(data)) {
    protein.emplace_hint(protein.end(), key, static_cast<double>(totals.protein));
    calories.emplace_hint(calories.end(), key, static_cast<double>(totals.calories));
    carbs.emplace_hint(carbs.end(), key, static_cast<double>(totals.carbs));
    fat.emplace_hint(fat.end(), key, static_cast<double>(totals.fat));
  }
  const std::optional<std::string> noSince;
  constexpr const char* subtitle = "Average per day, estimated";
  std::vector<Metric> tiles;
  auto keep = [&tiles](std::optional<Metric> m) {
    if (m) tiles.push_back(std::move(*m));
  };
  keep(dailyCountMetric("food.protein", nutritionSection, "Protein", subtitle, protein,
                        MetricUnit::grams, false, noSince, false, range, now, calendar, " g"));
  keep(dailyKcalMetric("food.calories", nutritionSection, "Calories", subtitle, calories,
                       MetricUnit::calories, false, noSince, false, range, now, calendar));
  keep(dailyCountMetric("food.carbs", nutritionSection, "Carbs", subtitle, carbs,
                        MetricUnit::grams, false, noSince, true, range, now, calendar, " g"));
  keep(dailyCountMetric("food.fat", nutritionSection, "Fat", subtitle, fat, MetricUnit::grams,
                        false, noSince, true, range, now, calendar, " g"));
  return tiles;
}

}  // namespace kova::ProgressBoard
