// One tile of the progress board, its chart points and its unit.
//
// A `Metric` is a plain value computed afresh from the document whenever the board is shown;
// it has no stored or exchanged form. Its numbers (`points`, `baseline`) are in the tile's
// `MetricUnit`; a `clock` tile keeps minutes after the start of the day negated, so that a
// larger value is an earlier time and the change rules read "earlier" as progress.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/base/date.h"

namespace kova {

// What a tile's numbers measure.
enum class MetricUnit {
  strength,   // a lift's best-set strength score, kg
  hours,      // time asleep, deep work
  cards,      // a count of flash cards
  kilograms,  // body weight
  grams,      // protein, carbohydrate, fat
  calories,   // food energy, kcal
  points,     // percentage points (retention)
  clock,      // a time of day as minutes after the start of the day, negated in series
};

// The case's name ("strength" … "clock").
std::string_view text(MetricUnit unit);

// One point of a tile's chart.
struct MetricPoint {
  Date date;                // the day (or moment) the point stands for
  double value = 0;         // in the tile's unit (negated minutes for `clock`)
  std::string label;        // the value as the user reads it
  std::string labelDetail;  // a second part of the label, often empty
  std::string note;         // what the point means

  bool operator==(const MetricPoint&) const = default;
};

struct Metric {
  std::string id;              // "vital.weight", "food.protein", "lift." + exercise id …
  std::string section;         // one of the section names of sections.h
  std::string name;            // the tile's title
  std::string value;           // the main value
  std::string headline;        // the headline number
  std::string headlineDetail;  // the rest of the headline, often empty
  std::string subtitle;        // what the value is ("Average", "Best set")
  std::string change;          // the change as a percent text, "New", "No data" or a clock text
  std::string changeAmount;    // the same change as an amount in the unit
  MetricUnit unit = MetricUnit::strength;
  bool isGood = false;         // whether the change reads as progress
  double score = 0;            // the change as a number
  std::vector<MetricPoint> points;  // the chart, in date order
  std::optional<double> baseline;   // what the change was measured against, in the points' scale

  bool operator==(const Metric&) const = default;

  // `change` when `percent` is true, `changeAmount` otherwise.
  const std::string& displayedChange(bool percent) const;

  // The change from `baseline` to the point's value by the change rules of the tile's unit
  // (`ProgressBoard::changeText`): its `change` when `percent` is true, else its `changeAmount`,
  // with its up flag. None without a baseline.
  std::optional<std::pair<std::string, bool>> changeAt(const MetricPoint& point, bool percent) const;
};

}  // namespace kova
