/*
 * Works out a day's food targets from the settings afresh on each call, along with the sentences
 * that explain them. The goal weight gives a direction and a weekly pace, the pace gives the
 * calories, and protein, fat and carbs follow in that order because carbs take what the others
 * leave. A hand-set value replaces its own step but still feeds the later ones. The setters below
 * change only the settings, so new targets show at the next call.
 */
#include "core/daily/food_targets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/base/numbers.h"
#include "core/daily/nutrition.h"
#include "core/training/number_text.h"

namespace kova {

namespace {

double roundTo(double x, double step) {
  return roundHalfAway(x / step) * step;
}

// Held to the int64 range because converting a larger double directly is undefined in C++.
int64_t whole(double x) {
  return clampToInt64(roundHalfAway(x), INT64_MIN, INT64_MAX);
}

std::string weightText(double kg) {
  return formatNumber(roundHalfAway(kg * 10) / 10);
}

}  // namespace

std::string_view FoodTargets::text(Part part) {
  switch (part) {
    case Part::calories: return "calories";
    case Part::protein: return "protein";
    case Part::carbs: return "carbs";
    case Part::fat: return "fat";
  }
  // Reached only by a value outside the four parts, such as one cast from a number.
  return "calories";
}

std::optional<FoodTargets::Part> FoodTargets::fromText(std::string_view text) {
  for (Part p : allParts) {
    // The qualified name is needed: the parameter `text` hides the function here.
    if (FoodTargets::text(p) == text) return p;
  }
  return std::nullopt;
}

std::string FoodTargets::headline() const {
  if (!setByHand.empty()) {
    std::vector<std::string_view> names;
    // Walking `allParts` fixes the order of the names. The set is not empty at this point, so
    // `names.front()` below is valid.
    for (Part p : allParts) {
      if (setByHand.contains(p)) names.push_back(text(p));
    }
    std::string list(names.front());
    for (std::size_t i = 1; i < names.size(); ++i) {
      // Three names become "calories, protein and fat": a comma before the middle ones, "and"
      // before the last.
      list += i + 1 == names.size() ? " and " : ", ";
      list += names[i];
    }
    return "You set " + list + " yourself.";
  }
  return finding.empty() ? aim : finding;
}

namespace Coach {

std::pair<Direction, double> direction(const Settings& settings) {
  const double w = settings.bodyweight;
  // Weights sit on the 0.1 kg grid, where a difference of exactly 0.3 kg may come out a hair
  // below 0.3 in floating point; such a difference is a goal, not holding.
  if (settings.goalWeight && std::fabs(*settings.goalWeight - w) >= holdBand - 1e-9) {
    if (*settings.goalWeight > w) return {Direction::gain, gainRate * w};
    return {Direction::lose, -lossRate * w};
  }
  return {Direction::hold, 0.0};
}

FoodTargets targets(const Settings& settings) {
  using Part = FoodTargets::Part;
  const double w = settings.bodyweight;
  const auto [dir, r] = direction(settings);
  FoodTargets t;

  // Energy of the weekly change spread over seven days. At 80 kg with a goal of 75, r is -0.4,
  // which gives -440 and rounds to -450; with 2800 to hold the weight, that makes 2350 kcal.
  const double change = roundTo(kcalPerKg * r / 7, 50);
  const double maintenance = roundTo(maintenancePerKg * w, 100);
  const bool caloriesByHand = settings.calorieTarget.has_value();
  const int64_t shift = !caloriesByHand && settings.coach ? settings.coach->calorieShift : 0;

  if (caloriesByHand) {
    t.calories = *settings.calorieTarget;
    t.setByHand.insert(Part::calories);
  } else {
    // The shift is added after the rounding, so the sum need not be a multiple of 50. The limits
    // apply to computed calories only; a hand-set value skips them.
    t.calories = std::clamp<int64_t>(whole(maintenance + change + static_cast<double>(shift)), 1200, 6000);
  }
  if (settings.proteinTarget) {
    t.protein = *settings.proteinTarget;
    t.setByHand.insert(Part::protein);
  } else {
    t.protein = whole(roundTo((dir == Direction::lose ? 2.2 : 2.0) * w, 5));
  }
  // Taken after the calories are settled, so fat and carbs follow a hand-set target too.
  const double calories = static_cast<double>(t.calories);
  if (settings.fatTarget) {
    t.fat = *settings.fatTarget;
    t.setByHand.insert(Part::fat);
  } else {
    // The larger of 0.8 g per kg and a quarter of the calories at 9 kcal per gram. At 80 kg and
    // 2350 kcal both round to 65 g.
    t.fat = whole(std::max(roundTo(0.8 * w, 5), roundTo(calories * 0.25 / 9, 5)));
  }
  if (settings.carbTarget) {
    t.carbs = *settings.carbTarget;
    t.setByHand.insert(Part::carbs);
  } else {
    // Protein and carbs count 4 kcal per gram, fat 9. With 2350 kcal, 175 g of protein and 65 g of
    // fat, 1065 kcal remain: 266.25 g, rounded to 265.
    double carbs = roundTo((calories - 4 * static_cast<double>(t.protein) - 9 * static_cast<double>(t.fat)) * 0.25, 5);
    // Protein and fat can use up more than the calories, which makes the rest negative; carbs then
    // stop at 0.
    t.carbs = carbs < 1 ? 0 : whole(carbs);
  }

  const std::string weight = weightText(w);
  const std::string goal = settings.goalWeight ? weightText(*settings.goalWeight) : weight;
  // The sign is dropped because "Gaining" or "Losing" already tells the direction.
  const std::string pace = format("%.1f", std::fabs(r));
  switch (dir) {
    case Direction::gain: t.aim = "Gaining to " + goal + " kg, about " + pace + " kg a week"; break;
    case Direction::lose: t.aim = "Losing to " + goal + " kg, about " + pace + " kg a week"; break;
    case Direction::hold:
      // Holding with a goal set means that the goal lies within the holding band of the current
      // weight.
      t.aim = settings.goalWeight ? "At " + goal + " kg: holding it" : "Holding " + weight + " kg";
      break;
  }

  if (caloriesByHand) {
    t.reason = "Calories set by hand.";
  } else {
    const int64_t changeKcal = whole(change);
    t.reason = "About " + std::to_string(whole(maintenancePerKg)) + " kcal per kg to hold " + weight;
    switch (dir) {
      case Direction::gain: t.reason += " kg, and " + std::to_string(changeKcal) + " more to gain."; break;
      case Direction::lose: t.reason += " kg, and " + std::to_string(-changeKcal) + " fewer to lose."; break;
      case Direction::hold: t.reason += " kg."; break;
    }
    if (shift != 0) {
      t.reason += " " + std::to_string(shift > 0 ? shift : -shift) + " " + (shift > 0 ? "more" : "fewer") +
                  " from how your weight has moved.";
    }
    // Copied only when the calories are computed, since the coach's shift has no part in a
    // hand-set target.
    if (settings.coach) t.finding = settings.coach->finding;
  }
  return t;
}

void checkGoalWeight(std::optional<double> kg, AppData& data) {
  if (!kg) {
    data.settings.goalWeight.reset();
    return;
  }
  // Written as a negated "inside the range" so that a value that is not a number, which fails both
  // comparisons, is refused as well.
  if (!(*kg >= goalWeightRange.lower && *kg <= goalWeightRange.upper)) {
    throw Nutrition::Refusal("A weight to reach is between 35 and 200 kg.");
  }
  // Rounding after the check cannot leave the range, because both limits are whole kilograms.
  data.settings.goalWeight = roundHalfAway(*kg * 10) / 10;
}

// The goal weight and the coach's state stay, so a remembered shift counts again once the calories
// are computed.
void useAutomaticTargets(AppData& data) {
  data.settings.calorieTarget.reset();
  data.settings.proteinTarget.reset();
  data.settings.carbTarget.reset();
  data.settings.fatTarget.reset();
}

}  // namespace Coach

namespace Nutrition {

int64_t calorieTarget(const Settings& settings) {
  return Coach::targets(settings).calories;
}

int64_t proteinTarget(const Settings& settings) {
  return Coach::targets(settings).protein;
}

}  // namespace Nutrition
}  // namespace kova
