// What a finished workout amounted to: its length, the kilograms moved, the change against the
// last comparable session, and the lifts in which it beat every earlier session.
//
// Only done sets count; a set without a weight counts as 0 kg. Exercises are looked up in the
// built-in catalogue by id; the body weight is the one the caller passes, the settings' in a
// summary. A lift's strength in a set is its estimated one-rep maximum, load × (1 + reps ÷ 30)
// of the load moved (body weight × fraction added for a body-weight lift; per-hand loads are not
// doubled), and a record must beat the earlier best by more than 0.05 %.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/training/exercise.h"

namespace kova {

// A lift whose best set beat every earlier session.
struct LiftRecord {
  std::string exerciseID;
  std::string name;   // the lift's name for a sentence, or the id for a lift not in the catalogue
  double weight = 0;  // of the record set, 0 when it had none
  int64_t reps = 0;
  std::string text;   // the set text of the record set ("100 kg × 5")

  // The identity in a list: a summary holds each lift at most once.
  const std::string& id() const { return exerciseID; }

  bool operator==(const LiftRecord&) const = default;
};

struct SessionSummary {
  std::string name;
  int64_t minutes = 1;   // at least 1
  double volume = 0;     // kilograms moved: reps × effective load over the done sets
  int64_t sets = 0;      // done sets
  std::optional<double> versusLast;  // volume change in percent against the last comparable
                                     // session; none without one or when its volume is 0
  std::vector<LiftRecord> records;   // in exercise order, one per lift at most

  bool operator==(const SessionSummary&) const = default;
};

namespace Workouts {

// The load a set moves for the volume: the weight without a definition or for an external load,
// twice it per hand, and weight + fraction × body weight for a body-weight lift (0 when that is
// below 0).
double effectiveLoad(const ExerciseDefinition* definition, double weight, double bodyWeight);

// Reps × effective load over every done set of the session.
double volume(const WorkoutSession& session, double bodyWeight);

// A set's estimated one-rep maximum, and whether its load is above 0.
struct MaxEstimate {
  bool loaded = false;  // the load moved is above 0
  double value = 0;     // 0 without load or reps, the load for 1 rep, else load × (1 + reps ÷ 30)

  bool operator==(const MaxEstimate&) const = default;
};
MaxEstimate estimatedMax(int64_t reps, const ExerciseDefinition* definition, double weight, double bodyWeight);

// A done set of an exercise with its estimated maximum.
struct BestSet {
  SessionSet set;
  double estimate = 0;

  bool operator==(const BestSet&) const = default;
};
// The done set with the highest estimate, the earliest of equal ones; none without a done set.
std::optional<BestSet> bestSet(const SessionExercise& exercise, double bodyWeight);

// Where `bestSet` finds its set: the set's index in `exercise.sets` and its estimate, with the
// exercise's catalogue definition given (null for none) rather than looked up, for a caller that
// reads many workouts of one exercise and refers to the set instead of copying it.
struct BestSetAt {
  std::size_t index = 0;
  double estimate = 0;

  bool operator==(const BestSetAt&) const = default;
};
std::optional<BestSetAt> bestSetAt(const SessionExercise& exercise, const ExerciseDefinition* definition,
                                   double bodyWeight);

// The summary of a finished session against the document's other sessions that started before
// it (the session itself, by id, is left out when the document already holds it). The last
// comparable session is the latest of them in document order with the same `workoutID`, or
// without one the same `name`. Its length runs from `startedAt` to `finishedAt`, else to the last
// logged set, in whole minutes (halves away from zero), at least 1.
SessionSummary summary(const WorkoutSession& session, const AppData& data);

// `summary` of every session of `AppData::sessions`, in stored order, found in one walk over the
// sessions by start time that carries each lift's best estimate and each workout's latest session
// forward, instead of one walk over all sessions per session.
std::vector<SessionSummary> summaries(const AppData& data);

}  // namespace Workouts
}  // namespace kova
