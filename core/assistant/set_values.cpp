#include "core/assistant/set_values.h"

#include <string>

#include "core/assistant/change_outcome.h"
#include "core/training/number_text.h"

namespace kova::Changes {

namespace {

constexpr double kLightest = -300;  // kg
constexpr double kHeaviest = 1000;  // kg
constexpr int64_t kFewestReps = 1;
constexpr int64_t kMostReps = 200;

}  // namespace

void checkSetValues(std::optional<double> weight, std::optional<int64_t> reps) {
  // Written so that a weight that is no number fails too.
  if (weight && !(*weight >= kLightest && *weight <= kHeaviest)) {
    throw Refusal(formatNumber(*weight) + " kg is not a weight Kova can log.");
  }
  if (reps && (*reps < kFewestReps || *reps > kMostReps)) {
    throw Refusal(std::to_string(*reps) + " reps is not a number Kova can log.");
  }
}

}  // namespace kova::Changes
