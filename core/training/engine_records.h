// The records that flow into and out of the progression engine.
//
// What was logged for a lift (`LoggedSet`, `ExerciseLog` with its `SessionPhase`), who is
// lifting (`LifterState`, `Readiness`), how a lift is tuned (`ExerciseTuning`), what a session
// is for (`SessionIntent`), and what the engine hands back (`SetTarget`, `WarmupSet`,
// `SetAdjustment`, `ProgressionAction`, `Prescription`). All are plain values with member-wise
// equality (floating-point fields compare numerically, so 0 and −0 are equal) and hashing over
// the same fields; weights are kilograms.
//
// The document stores four of them: an `ExerciseTuning` per exercise id, a `SetTarget` as a
// set's target, and a `SessionPhase` and a list of `LoggedSet` in each exercise of a workout.
// JSON: each record is an object keyed by its field names in field order; an absent optional
// field is left out and a missing optional key reads as absent; every other key is required and
// unknown keys are ignored. A rep range is the array [lower, upper]. `Readiness` is written as
// its integer value, `SessionIntent` and `ProgressionAction` as their texts, and a
// `SessionPhase` as an object with exactly one key naming its case ({"normal":{}},
// {"returning":{"stage":2,"of":5,"baseWeight":80,"baseReps":8}}). `LifterState` and
// `SetAdjustment` have no JSON form.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/training/exercise.h"

namespace kova {

// ---- LoggedSet ----

// One set as the lifter logged it.
struct LoggedSet {
  // The load of the set; for a body-weight lift the load added to the body (0 for body weight
  // alone, negative for assistance).
  double weight = 0;
  int reps = 0;
  std::optional<int> rir;  // reps in reserve as reported; absent when not reported
  bool allOut = false;     // taken to failure

  bool operator==(const LoggedSet&) const = default;

  // Keys "weight", "reps", "rir" (left out when absent), "allOut".
  static LoggedSet fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// ---- SessionPhase ----

// The phase a lift is in for one session. Only `returning` carries values: the step of the
// return ramp this session is on (`stage`, from 0), the number of steps (`of`), and the load and
// reps before the break that the ramp leads back to (`baseWeight`, `baseReps`).
struct SessionPhase {
  enum class Case { normal, calibration, returning, maintenance, deload };

  Case kind = Case::normal;
  // Meaningful for `returning` only; the other cases ignore them in equality and JSON.
  int stage = 0;
  int of = 0;
  double baseWeight = 0;
  int baseReps = 0;

  static SessionPhase normal() { return SessionPhase{}; }
  static SessionPhase calibration() { return SessionPhase{Case::calibration}; }
  static SessionPhase returning(int stage, int of, double baseWeight, int baseReps) {
    return SessionPhase{Case::returning, stage, of, baseWeight, baseReps};
  }
  static SessionPhase maintenance() { return SessionPhase{Case::maintenance}; }
  static SessionPhase deload() { return SessionPhase{Case::deload}; }

  bool isReturning() const { return kind == Case::returning; }

  // The same case and, for `returning`, all four values equal.
  bool operator==(const SessionPhase& other) const;

  // An object with exactly one key naming the case, holding an object: empty for the cases
  // without values (any object is accepted on reading and its contents ignored), and the keys
  // "stage", "of", "baseWeight", "baseReps" (all required) for `returning`. Only the five case
  // names count as keys; when not exactly one of them is present reading fails with "Invalid
  // number of keys found, expected one.".
  static SessionPhase fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// The case name: "normal", "calibration", "returning", "maintenance", "deload".
std::string_view text(SessionPhase::Case kind);
// Every case, in declaration order.
const std::vector<SessionPhase::Case>& allSessionPhaseCases();

// ---- ExerciseLog ----

// One past session of one lift.
struct ExerciseLog {
  Date date;                   // when the session took place
  std::vector<LoggedSet> sets;  // in the order they were done
  SessionPhase phase;          // the phase the lift was in that session

  // The sets whose weight is within 0.01 kg (strictly) of the heaviest weight of the log, in
  // logged order; empty only for a log without sets.
  std::vector<LoggedSet> topSets() const;

  bool operator==(const ExerciseLog&) const = default;

  // Keys "date", "sets", "phase".
  static ExerciseLog fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// ---- Readiness ----

// How ready the lifter feels today; the values are the integers 0, 1, 2.
enum class Readiness { low = 0, normal = 1, high = 2 };

// The integer value of the case.
int value(Readiness readiness);
// The case whose value is exactly `value`; none otherwise.
std::optional<Readiness> readinessFromValue(int value);
// low, normal, high.
const std::vector<Readiness>& allReadiness();

// ---- SessionIntent ----

// What the whole session is for.
enum class SessionIntent { standard, maintenance, deload };

// "standard", "maintenance", "deload".
std::string_view text(SessionIntent intent);
// The case whose text is exactly `text`; none otherwise.
std::optional<SessionIntent> sessionIntentFromText(std::string_view text);

// ---- ExerciseTuning ----

// The user's tuning of one exercise.
struct ExerciseTuning {
  ClosedRange repRange;                 // the rep range the lift is worked in
  double loadStep = 0;                  // the smallest load increment available
  double minimumLoad = 0;               // the lowest load to prescribe; negative when assisted
  std::optional<double> startingWeight;  // the first load of a lift without history

  // The tuning an exercise has when the user has not tuned it: the exercise's rep range, the
  // load step of its equipment, a minimum load of −150 kg for "assisted-pull-up" (whatever its
  // equipment), 20 kg for a barbell compound, 10 kg for a barbell isolation and 0 otherwise, and
  // no starting weight.
  static ExerciseTuning defaults(const ExerciseDefinition& exercise);

  bool operator==(const ExerciseTuning&) const = default;

  // Keys "repRange", "loadStep", "minimumLoad", "startingWeight" (left out when absent).
  static ExerciseTuning fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// ---- LifterState ----

// The lifter as the engine sees them.
struct LifterState {
  double bodyweight = 0;  // kg
  // How many reps the reported reserve falls short of the true reserve; added, clamped, to
  // every reported reserve.
  double rirBias = 0;
  Readiness readiness = Readiness::normal;

  bool operator==(const LifterState&) const = default;
};

// ---- SetTarget ----

// One prescribed set.
struct SetTarget {
  std::optional<double> weight;  // absent when the lifter is to pick the load
  int reps = 0;                  // the target repetitions
  ClosedRange repRange;          // the acceptable repetitions for this set
  int rir = 0;                   // the reps to leave in reserve
  bool allOut = false;           // take this set to failure

  // 0 for an all-out target, otherwise `rir` raised to at least 0.
  int reserve() const;
  // "2 in reserve" for a target that is not all out with a `rir` above 0; "all out" otherwise.
  std::string effortLabel() const;
  // How hard to go: "As many as you can: this one goes to failure." when all out; "Take it to
  // the last rep you can do well." for a `rir` of 0 or below; "Stop with 1 rep left in you.";
  // otherwise "Stop with 3 reps left in you." with the `rir` written in.
  std::string instruction() const;

  bool operator==(const SetTarget&) const = default;

  // Keys "weight" (left out when absent), "reps", "repRange", "rir", "allOut".
  static SetTarget fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// ---- WarmupSet ----

struct WarmupSet {
  double weight = 0;
  int reps = 0;

  bool operator==(const WarmupSet&) const = default;

  // Keys "weight", "reps".
  static WarmupSet fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// ---- SetAdjustment ----

// A change of a lift's remaining sets during a session.
struct SetAdjustment {
  std::vector<SetTarget> targets;  // the new targets of the remaining sets
  std::optional<std::string> note;  // one sentence for the user

  bool operator==(const SetAdjustment&) const = default;
};

// ---- ProgressionAction ----

// The kind of step a prescription takes.
enum class ProgressionAction {
  findWeight,
  addReps,
  addLoad,
  jump,
  reduceLoad,
  hold,
  returning,
  maintain,
  deload,
};

// The case name ("findWeight" ... "deload").
std::string_view text(ProgressionAction action);
// The case whose text is exactly `text`; none otherwise.
std::optional<ProgressionAction> progressionActionFromText(std::string_view text);
// Every action, in declaration order.
const std::vector<ProgressionAction>& allProgressionActions();

// ---- Prescription ----

// The engine's answer for one lift in one session.
struct Prescription {
  std::vector<SetTarget> sets;  // the working sets, in order
  ProgressionAction action = ProgressionAction::findWeight;
  SessionPhase phase;
  std::string headline;                 // a short title for the user
  std::string reason;                   // the sentences that explain the step
  std::vector<std::string> evidenceIDs;  // evidence entries that back the step
  bool stalled = false;                 // the lift counts as stalled

  bool operator==(const Prescription&) const = default;

  // Keys "sets", "action", "phase", "headline", "reason", "evidenceIDs", "stalled".
  static Prescription fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

namespace json {

// The integer value; another integer is a DecodeError.
template <>
struct Codec<Readiness> {
  static Readiness read(const Value& v);
  static void write(Writer& w, Readiness readiness);
};

// The text; another text is a DecodeError.
template <>
struct Codec<SessionIntent> {
  static SessionIntent read(const Value& v);
  static void write(Writer& w, SessionIntent intent);
};

// The text; another text is a DecodeError.
template <>
struct Codec<ProgressionAction> {
  static ProgressionAction read(const Value& v);
  static void write(Writer& w, ProgressionAction action);
};

}  // namespace json
}  // namespace kova

// Hashes over the fields that take part in equality, in field order.
template <>
struct std::hash<kova::LoggedSet> {
  std::size_t operator()(const kova::LoggedSet& set) const noexcept;
};
template <>
struct std::hash<kova::SessionPhase> {
  std::size_t operator()(const kova::SessionPhase& phase) const noexcept;
};
template <>
struct std::hash<kova::ExerciseLog> {
  std::size_t operator()(const kova::ExerciseLog& log) const noexcept;
};
template <>
struct std::hash<kova::ExerciseTuning> {
  std::size_t operator()(const kova::ExerciseTuning& tuning) const noexcept;
};
template <>
struct std::hash<kova::LifterState> {
  std::size_t operator()(const kova::LifterState& lifter) const noexcept;
};
template <>
struct std::hash<kova::SetTarget> {
  std::size_t operator()(const kova::SetTarget& target) const noexcept;
};
template <>
struct std::hash<kova::WarmupSet> {
  std::size_t operator()(const kova::WarmupSet& set) const noexcept;
};
template <>
struct std::hash<kova::SetAdjustment> {
  std::size_t operator()(const kova::SetAdjustment& adjustment) const noexcept;
};
template <>
struct std::hash<kova::Prescription> {
  std::size_t operator()(const kova::Prescription& prescription) const noexcept;
};
