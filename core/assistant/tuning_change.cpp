/*
 * Changes the rep range, load step and starting weight of one lift, or puts it back to its usual
 * numbers. The new values are gathered and checked in a local copy, and `data.tunings` is written
 * only after the last check, so a refusal leaves the document as it was. `tuningText` words the
 * numbers for both kinds of answer.
 */
#include "core/assistant/tuning_change.h"

#include <cstdint>
#include <string>

#include "core/assistant/change_lookups.h"
#include "core/model/describe.h"
#include "core/training/number_text.h"

namespace kova::Changes {

namespace {

// The refusal sentences below spell these limits out as text, so a changed limit needs its
// sentence changed too.
constexpr int64_t kFewestReps = 1;
constexpr int64_t kMostReps = 50;
constexpr int64_t kNarrowestSpan = 2;  // highest minus lowest reps
constexpr double kSmallestStep = 0.25;
constexpr double kLargestStep = 25;
// Negative because an assisted lift can start from a load below zero, such as -40 kg.
constexpr double kLightestStart = -150;
constexpr double kHeaviestStart = 1000;

}  // namespace

std::string tuningText(int low, int high, std::optional<double> startingWeight, double loadStep) {
  std::string text = std::to_string(low) + " to " + std::to_string(high) + " reps, the weight goes up in steps of " +
                     formatNumber(loadStep) + " kg";
  if (startingWeight) text += ", starting from " + formatNumber(*startingWeight) + " kg";
  return text;
}

ChangeOutcome tuneExercise(std::string_view exercise, const TuningChange& change, AppData& data) {
  const ExerciseDefinition& definition = liftNamed(exercise);
  const std::string name = Describe::sentenceCase(definition.name);
  const ExerciseTuning usual = ExerciseTuning::defaults(definition);

  if (change.usual) {
    if (change.repLow || change.repHigh || change.loadStep || change.startingWeight) {
      throw Refusal("Going back to the usual numbers cannot be combined with new ones.");
    }
    data.tunings.erase(definition.id);
    return ChangeOutcome::made(name + " is back to its usual numbers: " +
                               tuningText(usual.repRange.lower, usual.repRange.upper, usual.startingWeight,
                                          usual.loadStep) +
                               ".");
  }

  // Starts from the numbers in force now, so a change of the step alone keeps an earlier range and
  // starting weight.
  ExerciseTuning tuned = data.tuning(definition);
  // Past this check both ends are given or neither is, which is why testing `repLow` alone is
  // enough before `repHigh` is read.
  if (change.repLow.has_value() != change.repHigh.has_value()) {
    throw Refusal("A rep range has two ends: give the lowest and the highest number of reps.");
  }
  if (change.repLow) {
    const int64_t low = *change.repLow;
    const int64_t high = *change.repHigh;
    // The limits are tested before the subtraction, so huge 64-bit values never reach it. Reversed
    // ends fail on the span: 10 to 8 gives -2, below 2.
    if (low < kFewestReps || low > kMostReps || high < kFewestReps || high > kMostReps ||
        high - low < kNarrowestSpan) {
      throw Refusal("A rep range lies between 1 and 50 reps, with its ends at least 2 apart.");
    }
    // Both ends lie within 1…50, so they fit the range's int.
    tuned.repRange = ClosedRange{static_cast<int>(low), static_cast<int>(high)};
  }
  if (change.loadStep) {
    const double step = *change.loadStep;
    // Written so that a value that is no number fails too.
    if (!(step >= kSmallestStep && step <= kLargestStep)) {
      throw Refusal("The weight goes up in steps of 0.25 to 25 kg.");
    }
    tuned.loadStep = step;
  }
  if (change.startingWeight) {
    const double weight = *change.startingWeight;
    // The lift's own minimum can be stricter than the general limits: 15 kg is refused for a lift
    // with a minimum of 20. A value that is no number fails the comparisons as well.
    if (!(weight >= kLightestStart && weight <= kHeaviestStart && weight >= tuned.minimumLoad)) {
      throw Refusal(formatNumber(weight) + " kg is not a weight " + name + " can start from.");
    }
    tuned.startingWeight = weight;
  }

  // The whole result is compared, not just the values given: after a step of 5, going back to 2.5
  // on an otherwise usual lift removes the entry.
  if (tuned == usual) {
    data.tunings.erase(definition.id);
  } else {
    data.tunings[definition.id] = tuned;
  }
  return ChangeOutcome::made(
      name + ": " + tuningText(tuned.repRange.lower, tuned.repRange.upper, tuned.startingWeight, tuned.loadStep) +
      ".");
}

}  // namespace kova::Changes
