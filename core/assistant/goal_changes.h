// Changing the standing goals and the daily food targets.
//
// One "set_goals" change may name any of twelve goals. They are taken in a fixed order: deep
// work, the calorie, protein, carb and fat targets, the switch back to automatic targets, the
// weight to reach (or clearing it), bedtime, session length, body weight and training days.
// Each goal is checked on its value as given, written into the settings and answered with its
// sentence before the next one is looked at, so with several bad values the first of them in
// that order is the one refused; a refusal drops the whole change. Today's record then keeps
// the goals just set (its goal snapshot), while earlier days keep the goals they were planned
// with.
#pragma once

#include <cstdint>

#include "core/assistant/change.h"
#include "core/assistant/change_outcome.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"

namespace kova::Changes {

// Sets the goals the change names on `data.settings` and answers with one sentence per goal, in
// the order above ("Sleep by 10:30pm. Session length: 45 min."). Bounds, both ends included:
// deep work 15…960 minutes, calories 800…6000, protein 20…400, carbs 0…900, fat 10…300, weight
// to reach 35…200 kg, bedtime 0…1439, session 20…180 minutes, body weight 30…250 kg, training
// days at least one, each 1…7. Weights are stored rounded to 0.1 kg (halves away from zero).
// Automatic targets clear the four hand-set targets. A new or cleared weight to reach, or
// automatic targets, run the coach's review and add the targets sentence ("<aim>. Targets:
// about 2,600 kcal, 150 g protein, 300 g carbs, 70 g fat a day, adjusted by Kova every week.",
// the last clause only when no target is set by hand); a body weight given in the same change
// is in place before that review, so the review and the sentence reckon with it. Training days
// answer with the English short weekday names and, when their number changed, rebuild the
// program for the new number and name it. Today's goal snapshot is written on every success.
// Refuses with the sentence of the first bad value, or "No goal was named." for an empty
// change.
ChangeOutcome setGoals(const GoalChange& change, AppData& data, Date now, const Calendar& calendar);

}  // namespace kova::Changes
