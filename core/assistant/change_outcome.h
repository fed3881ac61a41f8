// What applying a change gives back, and the refusal of a change.
//
// Applying a `Change` either succeeds with a `ChangeOutcome` (whether it was made and the
// sentences for the user and the assistant) or is refused with a `Changes::Refusal` carrying
// one whole sentence. A workout change or a focus-timer change asked for too long ago is refused
// as stale; the two limits are here.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/base/errors.h"
#include "core/model/workout_session.h"

namespace kova {

struct ChangeOutcome {
  bool applied;                           // the change was made
  std::string message;                    // one or more whole sentences
  std::optional<WorkoutSession> finished;  // the session this change closed ("finish_workout")
  bool startedWorkout;                    // this change started a workout
  bool startedFocus;                      // this change left a focus session running

  // An outcome from all five fields, in this order.
  ChangeOutcome(bool applied, std::string message, std::optional<WorkoutSession> finished, bool startedWorkout,
                bool startedFocus)
      : applied(applied),
        message(std::move(message)),
        finished(std::move(finished)),
        startedWorkout(startedWorkout),
        startedFocus(startedFocus) {}

  bool operator==(const ChangeOutcome&) const = default;
};

namespace Changes {

// The refusal of a change by its rules; the message is the whole sentence the user reads.
class Refusal : public kova::Refusal {
 public:
  using kova::Refusal::Refusal;
};

// A workout change asked for longer ago than this is refused.
inline constexpr double workoutStaleness = 7200;  // seconds
// A focus-timer change asked for longer ago than this is refused.
inline constexpr double timerStaleness = 600;  // seconds

}  // namespace Changes
}  // namespace kova
