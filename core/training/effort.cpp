/*
 * Judges how hard logged sets were and how well the lifter's own ratings hold up. One path
 * condenses the sets into a summary, takes the share of hard ones and grades it. The other
 * compares an all-out set with what the first set predicted and puts the gap into words, while
 * `updatedBias` blends a gap into a running correction. The functions keep no state between calls.
 */
#include "core/training/effort.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <climits>
#include <functional>

#include "core/base/numbers.h"
#include "core/training/hashing.h"
#include "core/training/strength.h"

namespace kova {
namespace {

// The order must follow the enum's values, since both conversions below use a text's position as
// that value.
constexpr std::array<std::string_view, 4> kVerdictTexts{"none", "tooEasy", "mixed", "hard"};

// Sets done before an all-out set tire the lifter by about this many reps each.
constexpr double kFatiguePerSet = 0.75;
// An all-out set counts against the first set only at the same weight.
constexpr double kSameWeight = 0.01;

}  // namespace

std::string_view text(EffortVerdict verdict) {
  return kVerdictTexts[static_cast<std::size_t>(verdict)];
}

std::optional<EffortVerdict> effortVerdictFromText(std::string_view text) {
  for (std::size_t i = 0; i < kVerdictTexts.size(); ++i) {
    if (kVerdictTexts[i] == text) return static_cast<EffortVerdict>(i);
  }
  return std::nullopt;
}

namespace EffortAnalyzer {

// A set with no reserve logged counts as hard.
bool isHard(const LoggedSet& set) { return set.allOut || !set.rir || *set.rir <= hardLimit; }

EffortSummary summary(const std::vector<LoggedSet>& sets) {
  EffortSummary result;
  result.totalSets = static_cast<int>(std::min<std::size_t>(sets.size(), INT_MAX));
  double reserveSum = 0;
  int reported = 0;
  for (const LoggedSet& set : sets) {
    if (isHard(set)) ++result.hardSets;
    // An all-out set adds 0 to the sum but still counts in the average; a set with no reserve is
    // left out. One set at 2, one all-out and one unreported average 1.
    if (set.allOut) {
      ++reported;
    } else if (set.rir) {
      reserveSum += *set.rir;
      ++reported;
    }
  }
  if (reported > 0) result.averageRIR = reserveSum / reported;
  return result;
}

double hardShare(const EffortSummary& summary) {
  if (summary.totalSets == 0) return 0;
  return static_cast<double>(summary.hardSets) / summary.totalSets;
}

EffortVerdict verdict(const EffortSummary& summary) {
  if (summary.totalSets <= 0) return EffortVerdict::none;
  double share = hardShare(summary);
  // Five hard sets of six make 0.833, which is still mixed; three of five just reach mixed.
  if (share >= 0.85) return EffortVerdict::hard;
  if (share >= 0.6) return EffortVerdict::mixed;
  return EffortVerdict::tooEasy;
}

std::optional<CalibrationCheck> calibration(const ExerciseLog& log) {
  if (log.sets.empty()) return std::nullopt;
  const LoggedSet& first = log.sets.front();
  if (!first.rir || first.allOut) return std::nullopt;

  std::size_t index = log.sets.size();
  // Searching from the back makes the last all-out set the one judged; `index` left at the size
  // means there was none.
  for (std::size_t i = log.sets.size(); i-- > 0;) {
    if (log.sets[i].allOut) {
      index = i;
      break;
    }
  }
  if (index == log.sets.size() || index == 0) return std::nullopt;
  const LoggedSet& allOut = log.sets[index];
  if (!(std::fabs(allOut.weight - first.weight) < kSameWeight)) return std::nullopt;

  // `index` is also the number of sets done before. For a first set of 10 reps with 2 in reserve
  // and an all-out third set, a fatigue of 1.5 rounds to 2, so 10 reps are predicted.
  double fatigue = roundHalfAway(kFatiguePerSet * static_cast<double>(index));
  double predicted =
      roundHalfAway(static_cast<double>(first.reps) + static_cast<double>(*first.rir) - fatigue);
  CalibrationCheck check;
  check.predicted = static_cast<int>(clampToInt64(predicted, 1, INT_MAX, 1));
  check.actual = allOut.reps;
  return check;
}

std::string calibrationMessage(const CalibrationCheck& check) {
  std::string actual = std::to_string(check.actual);
  std::string predicted = std::to_string(check.predicted);
  int64_t d = check.difference();
  // A gap of one rep either way still counts as accurate.
  if (d >= 2) {
    return "You got " + actual + " reps. Your earlier sets suggested about " + predicted +
           ". You have more in the tank than you report, so loads will rise faster.";
  }
  if (d <= -2) {
    return "You got " + actual + " reps. Your earlier sets suggested about " + predicted +
           ". Your first sets are closer to failure than you report.";
  }
  return "You got " + actual +
         " reps, right where your earlier sets predicted. Your effort ratings are accurate.";
}

double updatedBias(int64_t difference, double previous) {
  // A previous bias of 0.5 and a difference of 2 give 0.3 + 0.8 = 1.1, which is then held within
  // the bias limits.
  double next = 0.6 * previous + 0.4 * static_cast<double>(difference);
  return std::min(std::max(next, Strength::minimumBias), Strength::maximumBias);
}

}  // namespace EffortAnalyzer
}  // namespace kova

std::size_t std::hash<kova::EffortSummary>::operator()(const kova::EffortSummary& summary) const noexcept {
  std::hash<int> hi;
  std::size_t seed = kova::hashMix(hi(summary.totalSets), hi(summary.hardSets));
  return kova::hashMix(seed, kova::hashOptional(summary.averageRIR));
}

std::size_t std::hash<kova::CalibrationCheck>::operator()(const kova::CalibrationCheck& check) const noexcept {
  std::hash<int> hi;
  return kova::hashMix(hi(check.predicted), hi(check.actual));
}
