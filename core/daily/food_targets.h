// The daily food targets and the food coach's constants.
//
// The targets (calories, protein, carbs, fat) follow from the body weight and the goal weight:
// about 35 kcal per kg holds the weight, a planned gain of 0.25 % or loss of 0.5 % of it a week
// adds or takes away its energy, and the weekly review (coach_review.h) adds a remembered shift
// (`CoachState::calorieShift` in `Settings::coach`). A target the user set by hand is used as
// stored, and a hand-set calorie target switches the shift off. Each targets value carries a
// plain-language aim and reason. All rounding takes halves away from zero; rounding to 50 means
// dividing by 50, rounding and multiplying by 50 (likewise 100 and 5).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "core/model/app_data.h"
#include "core/model/body_weight.h"
#include "core/model/settings.h"
#include "core/training/exercise.h"

namespace kova {

// A day's food targets, computed from the settings and never stored.
struct FoodTargets {
  enum class Part { calories, protein, carbs, fat };

  int64_t calories = 0;  // kcal
  int64_t protein = 0;   // g
  int64_t carbs = 0;     // g
  int64_t fat = 0;       // g
  std::set<Part> setByHand;  // parts taken from hand-set settings
  std::string aim;           // holding the weight, or reaching the goal weight
  std::string reason;        // how the calories were reached
  std::string finding;       // the coach's last finding, or empty

  // "calories", "protein", "carbs", "fat"; `fromText` reads exactly these.
  static std::string_view text(Part part);
  static std::optional<Part> fromText(std::string_view text);
  static constexpr std::array<Part, 4> allParts{Part::calories, Part::protein, Part::carbs, Part::fat};

  // "You set calories and protein yourself." when parts are set by hand (in the order above,
  // joined by ", " and a last " and "); otherwise the finding, or the aim when it is empty.
  std::string headline() const;
  bool isAutomatic() const { return setByHand.empty(); }

  bool operator==(const FoodTargets&) const = default;
};

namespace Coach {

enum class Direction { hold, gain, lose };

inline constexpr double maintenancePerKg = 35.0;  // kcal per kg to hold the weight
inline constexpr double kcalPerKg = 7700.0;       // kcal per kg of body-weight change
inline constexpr double gainRate = 0.0025;        // planned gain a week, share of body weight
inline constexpr double lossRate = 0.005;         // planned loss a week, share of body weight
inline constexpr double holdBand = 0.3;           // kg: a goal closer than this means holding
inline constexpr int64_t reviewDays = 7;          // whole days from one review to the next
inline constexpr int64_t largestStep = 200;       // kcal: largest change of the shift at once
inline constexpr int64_t largestShift = 700;      // kcal: largest shift either way
inline constexpr double onTrack = 0.1;            // kg a week off the planned pace that is on track
inline constexpr BodyWeight::Range goalWeightRange{35.0, 200.0};
inline constexpr ClosedRange carbTargetRange{0, 900};
inline constexpr ClosedRange fatTargetRange{10, 300};

// The direction and the planned change in kg a week (negative when losing): `gain` or `lose`
// when a goal weight lies at least `holdBand` from the body weight, else `hold` with 0.
std::pair<Direction, double> direction(const Settings& settings);
// The targets of the settings, with their aim, reason and the coach's finding.
FoodTargets targets(const Settings& settings);
// Stores the goal weight rounded to 0.1 kg, or clears it when none is given; a weight outside
// `goalWeightRange` is refused with "A weight to reach is between 35 and 200 kg." and nothing
// changes.
void checkGoalWeight(std::optional<double> kg, AppData& data);
// Clears the four hand-set targets, so every target is computed again.
void useAutomaticTargets(AppData& data);

}  // namespace Coach

namespace Nutrition {

// The calories and the protein of `Coach::targets`.
int64_t calorieTarget(const Settings& settings);
int64_t proteinTarget(const Settings& settings);

}  // namespace Nutrition
}  // namespace kova
