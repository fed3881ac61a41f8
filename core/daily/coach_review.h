// The weekly coach review.
//
// Once a week the coach measures how the body weight moved over the last three weeks, compares
// that pace with the planned pace towards the goal weight (food_targets.h) and moves its
// remembered calorie shift by a step of 50 to 200 kcal, within ±700, unless the user ate well off
// the target, trained too little while gaining, or the shift is at its limit. Each outcome
// leaves one sentence, the finding, that the targets report. The review also keeps the coach's
// memory (`Settings::coach`) in step with the settings: it starts it, resets it when the goal
// weight changes and removes it while a calorie target is set by hand. Calling it more often is
// harmless: nothing moves until a week has passed since the last review.
#pragma once

#include <cstdint>
#include <optional>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Coach {

// What the review looks at.
struct Evidence {
  std::optional<double> pace;    // kg a week, rising positive; none with too few weigh-ins
  int64_t weighIns = 0;          // days with a body weight among today and the 20 before it
  std::optional<double> intake;  // mean kcal of the logged days; none below 5 of them
  int64_t loggedDays = 0;        // of the 14 days before today, those with at least half the
                                 // maintenance estimate (body weight × 35 ÷ 2) eaten
  int64_t trained = 0;           // distinct days with a finished workout, 14 days back to today
  int64_t planned = 0;           // twice the number of training weekdays

  bool operator==(const Evidence&) const = default;
};

// The evidence at `now`. The pace is the least-squares slope of weight over day number, times
// 7, from at least 4 weigh-ins spanning at least 9 days.
Evidence gatherEvidence(const AppData& data, Date now, const Calendar& calendar);

// Brings the coach's memory up to date and, once at least 7 whole days have passed since the
// last review (or when `reviewedOn` lies after today), reviews the shift. Before onboarding is
// finished it does nothing. True when it wrote (or removed) `Settings::coach`.
bool review(AppData& data, Date now, const Calendar& calendar);

}  // namespace kova::Coach
