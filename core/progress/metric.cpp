#include "core/progress/metric.h"

#include "core/progress/board_text.h"

namespace kova {

std::string_view text(MetricUnit unit) {
  switch (unit) {
    case MetricUnit::strength: return "strength";
    case MetricUnit::hours: return "hours";
    case MetricUnit::cards: return "cards";
    case MetricUnit::kilograms: return "kilograms";
    case MetricUnit::grams: return "grams";
    case MetricUnit::calories: return "calories";
    case MetricUnit::points: return "points";
    case MetricUnit::clock: return "clock";
  }
  return "clock";
}

const std::string& Metric::displayedChange(bool percent) const {
  return percent ? change : changeAmount;
}

std::optional<std::pair<std::string, bool>> Metric::changeAt(const MetricPoint& point,
                                                             bool percent) const {
  if (!baseline) return std::nullopt;
  // A clock tile keeps negated minutes in both, so no sign change is needed here.
  MetricChange c = ProgressBoard::changeText(unit, *baseline, point.value);
  return std::pair{percent ? c.change : c.changeAmount, c.up};
}

}  // namespace kova
