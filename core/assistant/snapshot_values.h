// How the assistant's snapshot writes its values.
//
// The snapshot is one tree (snapshot_tree). Its integers and reals are distinct kinds: a count is
// always written as an integer, and a measured value the snapshot calls real stays a real even
// when it is whole. Every date-time text of one snapshot comes from one `Formatter`, so the
// whole object speaks of moments in the same time zone. Numbers are rounded halves away from
// zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/calendar.h"
#include "core/base/date.h"

namespace kova::Snapshot {

// The date-time texts of one snapshot: ISO 8601 internet date-times to the second in the
// calendar's time zone ("2026-03-04T21:30:00+01:00", "Z" for a zero offset).
class Formatter {
 public:
  explicit Formatter(Calendar calendar) : calendar_(std::move(calendar)) {}

  std::string operator()(Date moment) const;
  const Calendar& calendar() const { return calendar_; }

 private:
  Calendar calendar_;
};

// The nearest whole number, halves away from zero, as an integer (2.5 → 3, −2.5 → −3). A value
// beyond the 64-bit range holds at its end and a NaN gives 0, so no input is undefined.
int64_t rounded(double value);
// The smallest whole number not below the value, held as `rounded` holds it (4.1 → 5).
int64_t roundedUp(double value);
// Rounded to one decimal: × 10, rounded halves away from zero, ÷ 10 (81.25 → 81.3,
// −4.25 → −4.3). The result is a real.
double oneDecimal(double value);

// The key of weekday number n (1 = Sunday … 7 = Saturday) in `weekdayKeys`, at position
// (n − 1) mod 7, so 8 reads as "sun"; none for a number below 1, which no weekday has.
std::optional<std::string_view> weekdayKey(int64_t weekday);

}  // namespace kova::Snapshot
