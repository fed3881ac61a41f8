/*
 * Turns dates, measured numbers and weekday numbers into the forms a snapshot holds; both integer
 * roundings end in one shared clamp, while the one-decimal form stays a double.
 */
#include "core/assistant/snapshot_values.h"

#include <cmath>
#include <limits>

#include "core/assistant/weekday_keys.h"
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

std::optional<std::string_view> weekdayKey(int64_t weekday) {
  // Numbers below 1 must go first, since the remainder alone would let some through: −6 gives −7 %
  // 7 = 0, the position of "sun".
  if (weekday < 1) return std::nullopt;
  return weekdayKeys[static_cast<std::size_t>((weekday - 1) % 7)];
}

}  // namespace kova::Snapshot
