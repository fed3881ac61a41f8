#include "core/assistant/snapshot_values.h"

#include <array>
#include <cmath>
#include <limits>

#include "core/assistant/weekday_keys.h"
#include "core/base/clock_text.h"
#include "core/base/numbers.h"

namespace kova::Snapshot {

namespace {

int64_t held(double whole) {
  return clampToInt64(whole, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
}

}  // namespace

std::string Formatter::operator()(Date moment) const { return formatISO8601(moment, calendar_); }

int64_t rounded(double value) { return held(roundHalfAway(value)); }

int64_t roundedUp(double value) { return held(std::ceil(value)); }

double oneDecimal(double value) { return roundHalfAway(value * 10) / 10; }

std::string clockText(double minutes) {
  static const std::array<std::string, 1440> day = [] {
    std::array<std::string, 1440> texts;
    for (std::size_t m = 0; m < texts.size(); ++m) texts[m] = Describe::clockOfDouble(static_cast<double>(m));
    return texts;
  }();
  // A whole minute of the day is its own rounding and reduction, so its text is the table's.
  if (minutes >= 0 && minutes < 1440 && minutes == std::floor(minutes)) return day[static_cast<std::size_t>(minutes)];
  return Describe::clockOfDouble(minutes);
}

std::optional<std::string_view> weekdayKey(int64_t weekday) {
  if (weekday < 1) return std::nullopt;
  return weekdayKeys[static_cast<std::size_t>((weekday - 1) % 7)];
}

}  // namespace kova::Snapshot
