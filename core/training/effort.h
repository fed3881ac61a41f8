// How hard a session's sets were.
//
// `EffortAnalyzer` looks at the sets of a session as the lifter logged them: how many were hard
// (close enough to failure to count), what reserve they averaged, and a verdict on the session's
// effort. From one lift's log it also checks how well the reserve reported on the first set
// predicted a later all-out set (`CalibrationCheck`), words that check for the lifter, and moves
// the lifter's reserve bias toward what the check showed. Reserves are counted as reported,
// without the bias the progression engine adds; the bias computed here is `LifterState::rirBias`.
// Everything is a pure function of its arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/training/engine_records.h"

namespace kova {

// The effort of a session: no sets, too easy, mixed, or hard.
enum class EffortVerdict { none, tooEasy, mixed, hard };

// The text value, equal to the case name.
std::string_view text(EffortVerdict verdict);
// The case whose text is exactly `text`; none otherwise.
std::optional<EffortVerdict> effortVerdictFromText(std::string_view text);

// One session's effort.
struct EffortSummary {
  int totalSets = 0;  // the sets looked at
  int hardSets = 0;   // how many of them were hard
  // The mean reported reserve over the sets that have one (an all-out set counts 0); absent when
  // no set has one.
  std::optional<double> averageRIR;

  // Numeric equality of the average (0 equals −0).
  bool operator==(const EffortSummary&) const = default;
};

// One check of the reported reserve against an all-out set.
struct CalibrationCheck {
  int predicted = 0;  // the reps the first set of the session predicted for the all-out set
  int actual = 0;     // the reps the all-out set achieved

  // actual − predicted.
  int64_t difference() const { return int64_t{actual} - predicted; }
  // True when the difference is 2 or more in size.
  bool isSignificant() const { return difference() > 1 || difference() < -1; }

  bool operator==(const CalibrationCheck&) const = default;
};

namespace EffortAnalyzer {

// The largest reported reserve with which a set still counts as hard.
inline constexpr int hardLimit = 3;

// True when the set went all out, has no reported reserve, or a reported reserve of 3 or less.
bool isHard(const LoggedSet& set);

// The number of sets, how many were hard, and the mean of the reported reserves (0 for an
// all-out set; sets without a reported reserve are left out of the mean).
EffortSummary summary(const std::vector<LoggedSet>& sets);

// hardSets ÷ totalSets; 0 when there are no sets.
double hardShare(const EffortSummary& summary);

// `none` without sets; otherwise `hard` from a hard share of 0.85, `mixed` from 0.6, else
// `tooEasy`.
EffortVerdict verdict(const EffortSummary& summary);

// The check of a log whose first set reported a reserve and was not all out, against the last
// all-out set after it done at the first set's weight (within 0.01 kg): the prediction is the
// first set's reps plus its reserve, less 0.75 rep (rounded, halves away from zero) for each set
// done before the all-out one, and at least 1. None when the log does not allow the check.
std::optional<CalibrationCheck> calibration(const ExerciseLog& log);

// The check told to the lifter: a prediction missed by 2 or more reps either way says which way
// the reports were off; otherwise the ratings are confirmed.
std::string calibrationMessage(const CalibrationCheck& check);

// The new reserve bias after a check: 0.6 × previous + 0.4 × difference, held within −1 … 3.
double updatedBias(int64_t difference, double previous);

}  // namespace EffortAnalyzer
}  // namespace kova

// Hashes over the fields in order; a summary's average hashes a marker for absence or presence
// and then the number.
template <>
struct std::hash<kova::EffortSummary> {
  std::size_t operator()(const kova::EffortSummary& summary) const noexcept;
};
template <>
struct std::hash<kova::CalibrationCheck> {
  std::size_t operator()(const kova::CalibrationCheck& check) const noexcept;
};
