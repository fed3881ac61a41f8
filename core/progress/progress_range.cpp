#include "core/progress/progress_range.h"

namespace kova {

int rawValue(ProgressRange range) { return static_cast<int>(range); }

std::optional<ProgressRange> progressRangeFromRaw(int64_t raw) {
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<ProgressRange>(raw);
}

const std::vector<ProgressRange>& allProgressRanges() {
  static const std::vector<ProgressRange> all{ProgressRange::week,        ProgressRange::twoWeeks,
                                              ProgressRange::month,       ProgressRange::threeMonths,
                                              ProgressRange::year,        ProgressRange::max};
  return all;
}

std::string_view label(ProgressRange range) {
  switch (range) {
    case ProgressRange::week: return "1W";
    case ProgressRange::twoWeeks: return "2W";
    case ProgressRange::month: return "1M";
    case ProgressRange::threeMonths: return "3M";
    case ProgressRange::year: return "1Y";
    case ProgressRange::max: return "Max";
  }
  return "Max";
}

std::string_view title(ProgressRange range) {
  switch (range) {
    case ProgressRange::week: return "last week";
    case ProgressRange::twoWeeks: return "last 2 weeks";
    case ProgressRange::month: return "last month";
    case ProgressRange::threeMonths: return "last 3 months";
    case ProgressRange::year: return "last year";
    case ProgressRange::max: return "all time";
  }
  return "all time";
}

std::optional<int> days(ProgressRange range) {
  switch (range) {
    case ProgressRange::week: return 7;
    case ProgressRange::twoWeeks: return 14;
    case ProgressRange::month: return 30;
    case ProgressRange::threeMonths: return 91;
    case ProgressRange::year: return 365;
    case ProgressRange::max: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace kova
