/*
 * Turns metric figures into display text and judges the change between two of them. changeText
 * works out the score and the flag from the raw ratio or difference; outside clock, it takes its
 * wording from percentText and amountText. amountText goes through format, which chooses the
 * rounding of each unit, so an amount is rounded the same way as a value text. Nothing is kept
 * between calls.
 */
#include "core/progress/board_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/base/numbers.h"
#include "core/model/describe.h"
#include "core/training/number_text.h"

namespace kova {
namespace {

constexpr const char* upArrow = "\u25B2 ";
constexpr const char* downArrow = "\u25BC ";

// The value rounded half away from zero in decimal, through the checked conversion.
std::string wholeText(double value) {
  // printf may write a NaN with its sign bit set as "-nan", so these values are spelled out before
  // any conversion.
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  double r = roundHalfAway(value);
  // Going through an integer drops the sign of a negative zero: -0.4 rounds to -0 and gives "0",
  // where "%.0f" would give "-0". A value such as 1e20 has no 64-bit integer and takes the line
  // below.
  if (auto i = exactInt64(r)) return std::to_string(*i);
  return format("%.0f", r);
}

}  // namespace

std::string format(MetricUnit unit, double value) {
  switch (unit) {
    case MetricUnit::strength: {
      double tenfold = value * 10;
      // 62.25 becomes 622.5, then 623, then 62.3. A value so large that ten times it overflows is
      // passed on unrounded.
      double r = std::isfinite(tenfold) ? roundHalfAway(tenfold) / 10 : value;
      return formatNumber(r) + " kg max";
    }
    case MetricUnit::hours: return ProgressBoard::fixedText(value, 1) + " h";
    case MetricUnit::cards: {
      // Rounded before the noun is chosen, so 0.5 and 1.4 both read "1 card".
      double r = roundHalfAway(value);
      return wholeText(r) + (r == 1 ? " card" : " cards");
    }
    case MetricUnit::kilograms: return ProgressBoard::fixedText(value, 1) + " kg";
    case MetricUnit::grams: return wholeText(value) + " g";
    case MetricUnit::calories: return Describe::whole(value) + " kcal";
    case MetricUnit::points: return ProgressBoard::fixedText(value, 1) + " pts";
    case MetricUnit::clock: return wholeText(value) + " min";
  }
  return wholeText(value);
}

namespace ProgressBoard {

std::string percentText(double percent) {
  double magnitude = std::fabs(percent);
  // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
  if (!(magnitude >= 0.05)) return "0.0%";
  return std::string(percent > 0 ? upArrow : downArrow) + fixedText(magnitude, 1) + "%";
}

std::string fixedText(double value, int precision) {
  if (!std::isfinite(value) || precision < 0 || precision > fixedPrecisionLimit) {
    // A negative precision counts as none given, so printf writes six decimals.
    return kova::format("%.*f", precision, value);
  }
  // A sign, the 309 digits of the largest double, the point and the decimals.
  char digits[1 + 309 + 1 + fixedPrecisionLimit];
  const std::to_chars_result written =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, precision);
  // to_chars writes no terminating zero, so the end pointer sets the length.
  return std::string(digits, written.ptr);
}

namespace {

std::string amountText(MetricUnit unit, double difference) {
  std::string amount = format(unit, std::fabs(difference));
  // Compares the texts, not the numbers, so the arrow follows each unit's own rounding: 0.04 hours
  // reads "0.0 h" and gets none.
  if (amount == format(unit, 0)) return amount;
  return std::string(difference > 0 ? upArrow : downArrow) + amount;
}

}  // namespace

MetricChange changeText(MetricUnit unit, double previous, double current) {
  double d = current - previous;
  MetricChange out;
  if (unit == MetricUnit::clock) {
    double m = roundHalfAway(std::fabs(d));
    if (m == 0) {
      out.change = "No change";
    } else if (d > 0) {
      out.change = upArrow + wholeText(m) + " min earlier";
    } else {
      out.change = downArrow + wholeText(m) + " min later";
    }
    out.changeAmount = out.change;
    out.score = d;
    // The same half minute at which the rounded magnitude becomes 1, so the flag and the "earlier"
    // text switch together. The score stays unrounded.
    out.up = d >= 0.5;
    return out;
  }
  if (unit == MetricUnit::points) {
    out.change = previous > 0 ? percentText((current / previous - 1) * 100) : "New";
    out.changeAmount = amountText(unit, d);
    out.score = d;
    out.up = d > 0.05;
    return out;
  }
  // previous > 0 is tested first, which keeps the division away from zero. From 1 to 10 gives
  // 900%, from 1 to 11 falls through to "New".
  if (previous > 0 && current / previous <= 10) {
    double p = (current / previous - 1) * 100;
    out.change = percentText(p);
    out.score = p;
  } else if (current > 0) {
    out.change = "New";
    out.score = 100;
  } else {
    out.change = "0.0%";
    out.score = 0;
  }
  out.changeAmount = amountText(unit, d);
  out.up = out.score > 0.05 && unit != MetricUnit::kilograms && unit != MetricUnit::calories;
  return out;
}

std::string countText(double value, std::string_view suffix) {
  return wholeText(value) + std::string(suffix);
}

}  // namespace ProgressBoard
}  // namespace kova
