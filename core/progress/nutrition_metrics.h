// The "Nutrition" section of the board: protein, calories, carbohydrate and fat per day from
// the logged meals.
#pragma once

#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/progress/metric.h"
#include "core/progress/progress_range.h"

namespace kova::ProgressBoard {

// Up to four tiles, in this order, from the day totals of the meals (`Nutrition::totalsByDay`):
// only days with meals have an entry, so a day without meals does not pull an average down,
// while a day whose meals add up to 0 counts as 0. "food.protein" ("Protein", grams),
// "food.calories" ("Calories", calories), "food.carbs" ("Carbs", grams, neutral) and
// "food.fat" ("Fat", grams, neutral), each "Average per day, estimated"; a tile is left out
// when its series is empty or starts with a key that is not a day key.
std::vector<Metric> nutritionMetrics(const AppData& data, ProgressRange range, Date now,
                                     const Calendar& calendar);

}  // namespace kova::ProgressBoard
