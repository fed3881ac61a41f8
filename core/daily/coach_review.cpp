#include "core/daily/coach_review.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/base/numbers.h"
#include "core/daily/food_targets.h"
#include "core/daily/nutrition.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova::Coach {

namespace {

// Floating-point slack for the boundaries the review includes ("within 0.1 kg a week, both
// ends included"), so a pace computed a hair off still lands on the stated side.
constexpr double slack = 1e-9;

std::optional<double> paceOf(const std::vector<std::pair<int, double>>& pairs) {
  if (pairs.size() < 4) return std::nullopt;
  int lowest = pairs.front().first, highest = pairs.front().first;
  double sumN = 0, sumW = 0;
  for (auto [n, w] : pairs) {
    lowest = std::min(lowest, n);
    highest = std::max(highest, n);
    sumN += n;
    sumW += w;
  }
  if (highest - lowest < 9) return std::nullopt;
  const double count = static_cast<double>(pairs.size());
  const double meanN = sumN / count, meanW = sumW / count;
  double numerator = 0, denominator = 0;
  for (auto [n, w] : pairs) {
    numerator += (n - meanN) * (w - meanW);
    denominator += (n - meanN) * (n - meanN);
  }
  if (!(denominator > 0)) return std::nullopt;
  return numerator / denominator * 7;
}

CoachState fresh(const std::string& todayKey, const Settings& settings) {
  return CoachState{0, todayKey, "", settings.goalWeight};
}

// The review proper: the finding and the new shift.
std::pair<std::string, int64_t> weigh(const AppData& data, Date now, const Calendar& calendar, int64_t shift) {
  const Evidence e = gatherEvidence(data, now, calendar);
  const auto [dir, planned] = direction(data.settings);
  const int64_t c = targets(data.settings).calories;
  if (!e.pace) return {"Too few weigh-ins to tell how your weight is moving.", shift};

  const double pace = *e.pace;
  std::string trend = std::fabs(pace) < 0.05
                          ? std::string("Holding steady")
                          : std::string(pace > 0 ? "Rising" : "Falling") + " about " + format("%.1f", std::fabs(pace)) +
                                " kg a week";
  const double d = planned - pace;
  if (std::fabs(d) <= onTrack + slack) return {trend + ": on track.", shift};

  const int64_t step = std::clamp<int64_t>(
      clampToInt64(roundHalfAway(kcalPerKg * d / 7 * 0.5 / 50) * 50, -largestShift * 2, largestShift * 2),
      -largestStep, largestStep);
  const double target = static_cast<double>(c);
  if (e.intake && d > 0 && *e.intake < 0.92 * target) {
    return {trend + ", slower than planned. You logged about " + Describe::wholeNumber(*e.intake) + " of " +
                Describe::wholeNumber(target) + " kcal a day: reach the target first.",
            shift};
  }
  if (e.intake && d < 0 && *e.intake > 1.08 * target) {
    return {trend + ", faster than planned. You logged about " + Describe::wholeNumber(*e.intake) + " of " +
                Describe::wholeNumber(target) + " kcal a day: come down to the target first.",
            shift};
  }
  if (dir == Direction::gain && d > 0 && e.planned > 0 && 2 * e.trained < e.planned) {
    return {trend + ", slower than planned, with " + std::to_string(e.trained) + " of " + std::to_string(e.planned) +
                " workouts done. Train first: the calories stay.",
            shift};
  }
  const int64_t moved = std::clamp<int64_t>(shift + step, -largestShift, largestShift);
  if (moved == shift) return {trend + ". The calories are as far from the start as they go.", shift};
  const int64_t change = moved > shift ? moved - shift : shift - moved;
  return {trend + ", " + (d > 0 ? "slower" : "faster") + " than planned: calories " + (moved > shift ? "up" : "down") +
              " " + std::to_string(change) + ".",
          moved};
}

}  // namespace

Evidence gatherEvidence(const AppData& data, Date now, const Calendar& calendar) {
  Evidence e;
  const Settings& settings = data.settings;

  std::vector<std::pair<int, double>> pairs;
  for (int n = 0; n >= -20; --n) {
    auto it = data.days.find(DayKey::key(DayKey::adding(n, now, calendar), calendar));
    if (it != data.days.end() && it->second.bodyWeight) pairs.emplace_back(n, *it->second.bodyWeight);
  }
  e.weighIns = static_cast<int64_t>(pairs.size());
  e.pace = paceOf(pairs);

  const auto totals = Nutrition::totalsByDay(data);
  const double half = settings.bodyweight * maintenancePerKg * 0.5;
  double eaten = 0;
  for (int n = -1; n >= -14; --n) {
    auto it = totals.find(DayKey::key(DayKey::adding(n, now, calendar), calendar));
    if (it == totals.end() || static_cast<double>(it->second.calories) < half) continue;
    ++e.loggedDays;
    eaten += static_cast<double>(it->second.calories);
  }
  if (e.loggedDays >= 5) e.intake = eaten / static_cast<double>(e.loggedDays);

  const Date from = DayKey::adding(-14, now, calendar);
  const Date until = calendar.startOfDay(now) + 86400;
  std::set<std::string> days;
  for (const WorkoutSession& w : data.sessions) {
    if (w.startedAt >= from && w.startedAt < until) days.insert(DayKey::key(w.startedAt, calendar));
  }
  e.trained = static_cast<int64_t>(days.size());
  e.planned = 2 * static_cast<int64_t>(settings.trainingWeekdays.size());
  return e;
}

bool review(AppData& data, Date now, const Calendar& calendar) {
  Settings& settings = data.settings;
  if (!settings.hasOnboarded) return false;
  if (settings.calorieTarget) {
    if (!settings.coach) return false;
    settings.coach.reset();
    return true;
  }
  const std::string todayKey = DayKey::key(now, calendar);
  if (!settings.coach || settings.coach->goalWeight != settings.goalWeight) {
    settings.coach = fresh(todayKey, settings);
    return true;
  }
  std::optional<Date> reviewed = DayKey::date(settings.coach->reviewedOn, calendar);
  if (!reviewed) return false;
  const long long days = calendar.daysBetween(*reviewed, calendar.startOfDay(now));
  if (days >= 0 && days < reviewDays) return false;

  auto [finding, shift] = weigh(data, now, calendar, settings.coach->calorieShift);
  CoachState next = *settings.coach;
  next.calorieShift = shift;
  next.reviewedOn = todayKey;
  next.finding = std::move(finding);
  settings.coach = std::move(next);
  return true;
}

}  // namespace kova::Coach
