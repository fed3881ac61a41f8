// The "Exercises" section of the board: one tile per exercise done in a finished workout, with
// its latest best set, how the best set's strength grew over the range, and one chart point per
// workout.
//
// A lift entry is one exercise in one workout: the workout's start, the exercise's best done set
// and that set's strength score (`Workouts::bestSet`: the estimated one-repetition maximum in kg,
// the body-weight share of body-weight lifts included). An exercise's entries run in the start
// order of their workouts (stable) and, within one workout, in the order of its exercises, so an
// exercise done twice in one workout has two entries of the same date.
//
// The range starts at the start of its first day: the calendar's date −(d − 1) days from the
// start of today (d the range's day count), or without such a date the start of today less
// (d − 1) × 86,400 seconds; `max` has no start. Of one exercise's entries:
//   - the in-range entries are those dated at or after the range start (all without one);
//   - the baseline entry is the last one dated before the range start (none without a start);
//   - the reference entry is the baseline entry, else the first in-range entry, else the latest;
//   - the latest entry is the last one.
// The tile compares the latest score with the reference score. It is listed even when the
// exercise was last done before the range: its only point then stands at the range start.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/progress/metric.h"
#include "core/progress/progress_range.h"

namespace kova {

// One exercise in one workout.
struct LiftEntry {
  Date date;       // the workout's `startedAt`
  SessionSet set;  // the exercise's best done set in that workout
  double score = 0;  // that set's strength score, kg

  bool operator==(const LiftEntry&) const = default;
};

namespace ProgressBoard {

// The tiles of every exercise with a done set in `data.sessions` (the workout in progress is
// not among them; no workout is skipped, whatever its date), scored with
// `data.settings.bodyweight`, in score order (larger `score` first, equal scores by name).
std::vector<Metric> liftMetrics(const AppData& data, ProgressRange range, Date now,
                                const Calendar& calendar);

// The tile of one exercise from its entries in entry order; none for no entries.
//   id "lift." + the exercise id, section "Exercises", subtitle "Best set", unit strength;
//   name      the sentence-case name of the catalogue's definition, else the id itself (whose
//             loads then read as plain numbers: "0 kg", never "BW");
//   value     `Workouts::setText` of the latest entry's set ("60 kg × 8", "BW × 10", "– × 8");
//   headline  the load text of that set ("60 kg", "+10 kg", "−20 kg", "BW", "–"), and
//             headlineDetail "× " and its reps;
//   score     P = (latest score ÷ reference score − 1) × 100 when the reference score is above
//             0, else 0 (no "New", no limit on the ratio); change is `percentText` of P and
//             isGood is P > 0.05; changeAmount is the strength change text's amount from the
//             reference score to the latest;
//   baseline  the reference score, always present;
//   points    with a baseline entry first a point at the range start with its score, load text
//             and reps ("Best set before this period"), then one point per in-range entry
//             ("Best set"); never thinned.
std::optional<Metric> liftMetric(std::string_view exerciseID, const std::vector<LiftEntry>& entries,
                                 std::optional<Date> rangeStart);

}  // namespace ProgressBoard
}  // namespace kova
