// The span of days the progress board covers.
//
// Six ranges, identified by their raw values 0 … 5. A range of d days ends with today (the
// calendar day of the caller's `now`) and starts d − 1 days before it; `max` has no day count,
// and each section that uses it finds its own first day.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kova {

enum class ProgressRange { week = 0, twoWeeks = 1, month = 2, threeMonths = 3, year = 4, max = 5 };

// The raw value of the range, 0 … 5.
int rawValue(ProgressRange range);
// The range whose raw value is exactly `raw`; none for any other number.
std::optional<ProgressRange> progressRangeFromRaw(int64_t raw);
// The six ranges in raw-value order.
const std::vector<ProgressRange>& allProgressRanges();

// The short label: "1W", "2W", "1M", "3M", "1Y", "Max".
std::string_view label(ProgressRange range);
// The title: "last week", "last 2 weeks", "last month", "last 3 months", "last year", "all time".
std::string_view title(ProgressRange range);
// The number of days: 7, 14, 30, 91, 365; none for `max`.
std::optional<int> days(ProgressRange range);

}  // namespace kova
