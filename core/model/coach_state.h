// The food coach's records.
//
// `CoachState` is the coach's memory, kept in `Settings::coach`: the shift it adds to the
// automatic calorie target, the day it last reviewed (or was reset), the sentence of its last
// finding, and the goal weight it was started or reset with. It is absent until the first
// weekly review.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/json.h"

namespace kova {

struct CoachState {
  int64_t calorieShift = 0;           // kcal added to the automatic calorie target
  std::string reviewedOn;             // day key of the last review or reset
  std::string finding;                // the last review's sentence; empty after a reset
  std::optional<double> goalWeight;   // kg: the goal weight the state was started or reset with

  bool operator==(const CoachState&) const = default;

  // {"calorieShift", "reviewedOn", "finding", "goalWeight"}: the first three are required,
  // "goalWeight" is read when present and not null and written only when present.
  static CoachState fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

}  // namespace kova
