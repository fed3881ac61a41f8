// The board's texts of numbers: the value text of a number in a unit, the percent text, the
// count text and the change texts with their up flag.
//
// Two roundings meet here. Whole-number texts round halves away from zero (2.5 gives "3").
// Texts with decimals ("%.1f") are printf's, in the C locale: 12.25 is stored just below
// itself and gives "12.2". Suffixes ("%", " kg") are appended, never passed through printf.
//
// Whole-number texts (`cards`, `grams`, `clock`, `countText`, the clock change text) of a value
// that is not finite write "nan", "inf" or "-inf"; a rounded value beyond the signed 64-bit
// range is written with all its digits. No real figure reaches either.
#pragma once

#include <string>
#include <string_view>

#include "core/progress/metric.h"

namespace kova {

// The value text of `value` in `unit`:
//   strength   rounded to one decimal, then `formatNumber`, then " kg max" ("102.5 kg max")
//   hours      "%.1f h"          cards      whole, then " card" for 1, else " cards"
//   kilograms  "%.1f kg"         grams      whole, then " g"
//   calories   `Describe::whole` (grouped with ","), then " kcal" ("2,150 kcal")
//   points     "%.1f pts"        clock      whole, then " min"
std::string format(MetricUnit unit, double value);

// What `ProgressBoard::changeText` gives.
struct MetricChange {
  std::string change;        // percent text, "New", "0.0%", or a clock text
  std::string changeAmount;  // the difference in the unit, with an arrow unless it reads as 0
  double score = 0;          // percent change (difference for `points` and `clock`)
  bool up = false;           // whether the change reads as progress

  bool operator==(const MetricChange&) const = default;
};

namespace ProgressBoard {

// "0.0%" below 0.05 in magnitude; otherwise "▲ " or "▼ " (U+25B2, U+25BC) and the magnitude
// "%.1f" followed by "%" ("▲ 12.5%", "▼ 3.0%").
std::string percentText(double percent);

// The change from `previous` to `current` in `unit` (callers pass negated minutes for `clock`):
//   - strength, hours, cards, kilograms, grams, calories: the percent text and score of the
//     ratio when previous > 0 and current / previous ≤ 10; else "New" (score 100) when
//     current > 0; else "0.0%" (score 0). Up when the score is above 0.05, never for kilograms
//     and calories.
//   - points: the percent text of the ratio (no limit) when previous > 0, else "New"; the score
//     is the difference, up above 0.05.
//   - clock: the rounded magnitude m of the difference; "No change" for m = 0, else
//     "▲ m min earlier" for a positive difference and "▼ m min later" otherwise, as both change
//     and amount; the score is the difference, up from 0.5.
// The amount (all but clock) is the value text of the difference's magnitude, with "▲ " or "▼ "
// in front unless it equals the value text of 0 ("0.0 h", "0 g").
MetricChange changeText(MetricUnit unit, double previous, double current);

// The largest precision `fixedText` takes.
inline constexpr int fixedPrecisionLimit = 20;

// The value as printf's "%.Nf" writes it in the C locale, N = `precision` (0 … 20): written by
// std::to_chars, which gives the same text at a fraction of the cost.
std::string fixedText(double value, int precision);

// The value rounded to a whole number, in decimal, then the suffix ("12 cards", "85%").
std::string countText(double value, std::string_view suffix);

}  // namespace ProgressBoard
}  // namespace kova
