#include "core/assistant/goal_changes.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/numbers.h"
#include "core/daily/coach_review.h"
#include "core/daily/food_targets.h"
#include "core/daily/goals.h"
#include "core/daily/nutrition.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/training/number_text.h"

namespace kova::Changes {

namespace {

struct Bounds {
  int64_t lower;
  int64_t upper;
  bool contains(int64_t value) const { return lower <= value && value <= upper; }
};

constexpr Bounds kDeepWork{15, 960};
constexpr Bounds kCalories{800, 6000};
constexpr Bounds kProtein{20, 400};
constexpr Bounds kCarbs{0, 900};
constexpr Bounds kFat{10, 300};
constexpr Bounds kSleepBy{0, 1439};
constexpr Bounds kSession{20, 180};
constexpr Bounds kWeekday{1, 7};
constexpr double kLightest = 30;   // kg of body weight
constexpr double kHeaviest = 250;  // kg of body weight

// The weekday names of the sentences, by weekday number − 1 (1 = Sunday).
constexpr std::array<std::string_view, 7> kShortWeekdays{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

double toTenths(double kg) { return roundHalfAway(kg * 10) / 10; }

// Written so that a value that is not a number is refused too.
bool isBodyWeight(double kg) { return kg >= kLightest && kg <= kHeaviest; }

std::string targetsSentence(const Settings& settings) {
  const FoodTargets t = Coach::targets(settings);
  std::string s = t.aim + ". Targets: about " + Describe::grouped(static_cast<double>(t.calories)) + " kcal, " +
                  std::to_string(t.protein) + " g protein, " + std::to_string(t.carbs) + " g carbs, " +
                  std::to_string(t.fat) + " g fat a day";
  if (t.setByHand.empty()) s += ", adjusted by Kova every week";
  return s + ".";
}

}  // namespace

ChangeOutcome setGoals(const GoalChange& change, AppData& data, Date now, const Calendar& calendar) {
  Settings& settings = data.settings;
  std::vector<std::string> sentences;

  // A whole-number goal named in the change: refused outside its bounds, else set and told.
  auto take = [&](const std::optional<int64_t>& given, Bounds bounds, const char* refusal, auto& field, auto told) {
    if (!given) return;
    if (!bounds.contains(*given)) throw Refusal(refusal);
    field = *given;
    sentences.push_back(told(*given));
  };

  take(change.deepWorkMinutes, kDeepWork, "The deep work goal is between 15 minutes and 16 hours.",
       settings.deepWorkGoalMinutes,
       [](int64_t v) { return "Deep work goal: " + Describe::minutes(static_cast<double>(v)) + " a day."; });
  take(change.calorieTarget, kCalories, "The calorie target is between 800 and 6000 kcal.", settings.calorieTarget,
       [](int64_t v) { return "Calorie target: about " + Describe::grouped(static_cast<double>(v)) + " kcal a day."; });
  take(change.proteinTarget, kProtein, "The protein target is between 20 and 400 g.", settings.proteinTarget,
       [](int64_t v) { return "Protein target: " + std::to_string(v) + " g a day."; });
  take(change.carbTarget, kCarbs, "The carb target is between 0 and 900 g.", settings.carbTarget,
       [](int64_t v) { return "Carb target: " + std::to_string(v) + " g a day."; });
  take(change.fatTarget, kFat, "The fat target is between 10 and 300 g.", settings.fatTarget,
       [](int64_t v) { return "Fat target: " + std::to_string(v) + " g a day."; });
  if (change.automaticTargets) Coach::useAutomaticTargets(data);

  if (change.goalWeight) {
    try {
      Coach::checkGoalWeight(change.goalWeight, data);
    } catch (const Nutrition::Refusal& r) {
      throw Refusal(r.message());
    }
  } else if (change.clearsGoalWeight) {
    Coach::checkGoalWeight(std::nullopt, data);
  }
  if (change.goalWeight || change.clearsGoalWeight || change.automaticTargets) {
    // A body weight named in the same change is what the coach and the targets should reckon
    // with; its own check and sentence still come in their place below. A body weight out of
    // bounds refuses the change there, so this early write never survives it.
    if (change.bodyWeight && isBodyWeight(*change.bodyWeight)) settings.bodyweight = toTenths(*change.bodyWeight);
    Coach::review(data, now, calendar);
    sentences.push_back(targetsSentence(settings));
  }

  take(change.sleepBy, kSleepBy, "That is not a time of day.", settings.bedtimeMinutes,
       [](int64_t v) { return "Sleep by " + Describe::clock(v) + "."; });
  take(change.sessionMinutes, kSession, "A session is between 20 and 180 minutes.", settings.sessionMinutes,
       [](int64_t v) { return "Session length: " + std::to_string(v) + " min."; });
  if (change.bodyWeight) {
    // The bounds hold for the value as given: 250.04 kg is refused, not rounded to 250.
    if (!isBodyWeight(*change.bodyWeight)) throw Refusal("Body weight is between 30 and 250 kg.");
    settings.bodyweight = toTenths(*change.bodyWeight);
    sentences.push_back("Body weight: " + formatNumber(settings.bodyweight) + " kg.");
  }

  if (!change.trainingDays) {
    if (sentences.empty()) throw Refusal("No goal was named.");
  } else {
    const std::set<int64_t>& days = *change.trainingDays;
    if (days.empty()) throw Refusal("Training needs at least one day of the week.");
    for (int64_t d : days) {
      if (!kWeekday.contains(d)) throw Refusal("Training needs at least one day of the week.");
    }
    const std::size_t before = settings.trainingWeekdays.size();
    settings.trainingWeekdays = days;
    std::string names;
    for (int64_t d : days) {  // a std::set walks its numbers in ascending order, Sunday first
      if (!names.empty()) names += ", ";
      names += kShortWeekdays[static_cast<std::size_t>(d - 1)];
    }
    std::string sentence = "Training days: " + names + ".";
    if (days.size() != before) {
      // The planner's program for the new count, over all equipment, balanced, the whole
      // catalogue: the program a document with these settings starts from.
      data.program = AppData::defaultProgram(settings);
      sentence += " The program is now " + data.program.splitName + ", built for " + std::to_string(days.size()) +
                  (days.size() == 1 ? " day" : " days") + " a week.";
    }
    sentences.push_back(std::move(sentence));
  }

  const std::string today = DayKey::key(now, calendar);
  data.writeGoalSnapshot(today, settings, Goals::isTrainingDay(today, data, calendar));
  return ChangeOutcome::made(Describe::joined(sentences, " "));
}

}  // namespace kova::Changes
