// What an exercise is.
//
// `ExerciseDefinition` is one exercise: the muscles it trains, its equipment, movement pattern
// and kind, the rep range its sets are prescribed in, how a logged weight relates to the load
// moved (`LoadMode`), its rank among exercises for the same job, a few flags the planner and the
// engine read, and the texts shown to the lifter. Built-in exercises and the user's own are the
// same record (`isCustom` tells them apart). From a definition follow the rest between sets, the
// load step, the set-up time, the time one set takes and the share of each set that each muscle
// receives.
//
// JSON: `Equipment`, `MovementPattern` and `ExerciseKind` are their bare text value; a
// `LoadMode` is an object with exactly one key naming its case ({"external":{}},
// {"perHand":{}}, {"bodyweight":{"fraction":0.65}}); a `ClosedRange` is the array
// [lower, upper]; an `ExerciseDefinition` is an object with one key per field, in field order,
// every one of them required on reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/json.h"
#include "core/training/muscle.h"

namespace kova {

// ---- ClosedRange ----

// A closed range of whole numbers, both bounds included (a rep range). Reading JSON refuses a
// range whose lower bound is above its upper bound.
struct ClosedRange {
  int lower = 0;
  int upper = 0;

  bool contains(int value) const { return lower <= value && value <= upper; }

  bool operator==(const ClosedRange&) const = default;

  // [lower, upper]; DecodeError for another shape, a non-integer bound or lower > upper.
  static ClosedRange fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// ---- Equipment ----

enum class Equipment { barbell, dumbbell, cable, machine, smith, bodyweight };

// The text value ("barbell" ... "bodyweight"), also the identifier.
std::string_view text(Equipment equipment);
// The title: "Barbell", "Dumbbells", "Cables", "Machines", "Smith Machine", "Bodyweight".
std::string_view title(Equipment equipment);
// The smallest load increment in kilograms: 2.0 for dumbbells, 5.0 for machines, 2.5 otherwise.
double loadStep(Equipment equipment);
// Seconds to set the equipment up: barbell 120, smith 90, bodyweight 30, the others 60.
int setupSeconds(Equipment equipment);
// The equipment whose text value is exactly `text`; none otherwise.
std::optional<Equipment> equipmentFromText(std::string_view text);
// All six kinds in declaration order.
const std::vector<Equipment>& allEquipment();

// ---- MovementPattern ----

enum class MovementPattern {
  horizontalPress,
  inclinePress,
  verticalPress,
  dip,
  chestFly,
  verticalPull,
  horizontalRow,
  pullover,
  shrug,
  lateralRaise,
  rearDeltFly,
  frontRaise,
  curl,
  tricepsExtension,
  forearm,
  squat,
  legPress,
  lunge,
  hinge,
  hipThrust,
  kneeExtension,
  kneeFlexion,
  backExtension,
  hipAdduction,
  hipAbduction,
  calfRaise,
  trunkFlexion,
};

// The text value, equal to the case name.
std::string_view text(MovementPattern pattern);
// The pattern whose text value is exactly `text`; none otherwise.
std::optional<MovementPattern> movementPatternFromText(std::string_view text);
// All 27 patterns in declaration order.
const std::vector<MovementPattern>& allMovementPatterns();

// ---- ExerciseKind ----

enum class ExerciseKind { compound, isolation };

// "compound" or "isolation".
std::string_view text(ExerciseKind kind);
// The kind whose text value is exactly `text`; none otherwise.
std::optional<ExerciseKind> exerciseKindFromText(std::string_view text);

// ---- LoadMode ----

// How the weight logged for an exercise relates to the load moved.
//   external:   the logged weight is the load on the bar, stack or machine ("kg").
//   perHand:    the logged weight is the weight in each hand ("kg each").
//   bodyweight: the lifter moves `fraction` of their body weight and the logged weight is the
//               load added to it, negative for assistance ("kg added").
struct LoadMode {
  enum class Case { external, perHand, bodyweight };

  Case kind = Case::external;
  double fraction = 0;  // of the body weight moved; meaningful for `bodyweight` only

  static constexpr LoadMode external() { return LoadMode{Case::external, 0}; }
  static constexpr LoadMode perHand() { return LoadMode{Case::perHand, 0}; }
  static constexpr LoadMode bodyweight(double fraction) { return LoadMode{Case::bodyweight, fraction}; }

  // The mode an exercise has when its definition leaves it out: `perHand` for dumbbells,
  // `bodyweight` with fraction 1.0 for bodyweight equipment, `external` for the rest.
  static LoadMode forEquipment(Equipment equipment);

  bool isBodyweight() const { return kind == Case::bodyweight; }
  // The load moved for a logged weight: weight + bodyWeight × fraction for `bodyweight`, the
  // weight itself otherwise.
  double totalLoad(double weight, double bodyWeight) const;
  // The inverse of `totalLoad`: total − bodyWeight × fraction for `bodyweight`, the total
  // itself otherwise.
  double addedLoad(double total, double bodyWeight) const;
  // "kg", "kg each" or "kg added".
  std::string_view unitText() const;

  // The same case and, for `bodyweight`, equal fractions.
  bool operator==(const LoadMode& other) const;

  // An object with exactly one key naming the case. No key or more than one key fails with
  // "Invalid number of keys found, expected one."; an unknown key, a value that is not an
  // object, or a "bodyweight" object without a numeric "fraction" fails as well.
  static LoadMode fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// The case's text: "external", "perHand", "bodyweight".
std::string_view text(LoadMode::Case kind);

// ---- ExerciseDefinition ----

struct ExerciseDefinition {
  std::string id;                   // stable identifier ("bench-press")
  std::string name;                 // display name ("Barbell Bench Press")
  Muscle primary = Muscle::chest;   // the muscle the exercise is for
  std::vector<Muscle> secondary;    // muscles that also work, in order
  Equipment equipment = Equipment::barbell;
  MovementPattern pattern = MovementPattern::horizontalPress;
  ExerciseKind kind = ExerciseKind::compound;
  ClosedRange repRange;             // reps its sets are prescribed in
  LoadMode loadMode;
  int tier = 1;                     // 1, 2 or 3; lower is preferred for the same job
  bool lengthened = false;          // loads the target muscle hard in its stretched position
  bool isHeavy = false;             // a heavy lift that needs long rest
  bool safeToFail = false;          // can be taken to failure without a spotter
  bool unilateral = false;          // trains one side at a time
  std::string rationale;            // why the exercise is chosen
  std::vector<std::string> cues;    // coaching cues, in order
  bool isCustom = false;            // made by the user rather than built in

  // A definition from every field; an absent load mode follows from the equipment
  // (`LoadMode::forEquipment`).
  static ExerciseDefinition make(std::string id, std::string name, Muscle primary,
                                 std::vector<Muscle> secondary, Equipment equipment,
                                 MovementPattern pattern, ExerciseKind kind, ClosedRange repRange,
                                 std::optional<LoadMode> loadMode, int tier, bool lengthened,
                                 bool isHeavy, bool safeToFail, bool unilateral,
                                 std::string rationale, std::vector<std::string> cues,
                                 bool isCustom);

  // Rest between sets: 75 s for an isolation exercise (heavy or not), otherwise 180 s when
  // heavy and 120 s for any other compound.
  int restSeconds() const;
  // The load step of the equipment, in kilograms.
  double loadStep() const;
  // The set-up time of the equipment, in seconds.
  int setupSeconds() const;
  // The time one working set takes: (lower + upper) × 0.5 × 3.5 s truncated toward zero, plus
  // 30 s for a unilateral exercise or 10 s otherwise (5–8 → 32 s; 8–12 unilateral → 65 s).
  // Computed without overflow for every range; a result beyond the range of int is clamped.
  int secondsPerSet() const;
  // The share of one set each muscle receives: the primary 1.0, each secondary 0.5. A secondary
  // equal to the primary leaves the primary at 1.0; a secondary listed twice still has 0.5.
  std::map<Muscle, double> muscleShares() const;
  // The unit a load of this exercise is told in: "kg", "kg each" or "kg added".
  std::string_view loadUnit() const { return loadMode.unitText(); }

  bool operator==(const ExerciseDefinition&) const = default;

  // Every key is required; the first failing key is named and nothing is built.
  static ExerciseDefinition fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

// Exercises by id, as `ExerciseLibrary::byID` holds them; looked up with a text view.
using ExerciseMap = std::map<std::string, ExerciseDefinition, std::less<>>;

namespace json {

template <>
struct Codec<Equipment> {
  static Equipment read(const Value& v);
  static void write(Writer& w, Equipment equipment);
};

template <>
struct Codec<MovementPattern> {
  static MovementPattern read(const Value& v);
  static void write(Writer& w, MovementPattern pattern);
};

template <>
struct Codec<ExerciseKind> {
  static ExerciseKind read(const Value& v);
  static void write(Writer& w, ExerciseKind kind);
};

}  // namespace json
}  // namespace kova

// Hashes over every field in declaration order, consistent with equality.
template <>
struct std::hash<kova::ClosedRange> {
  std::size_t operator()(const kova::ClosedRange& range) const noexcept;
};
template <>
struct std::hash<kova::LoadMode> {
  std::size_t operator()(const kova::LoadMode& mode) const noexcept;
};
template <>
struct std::hash<kova::ExerciseDefinition> {
  std::size_t operator()(const kova::ExerciseDefinition& definition) const noexcept;
};
