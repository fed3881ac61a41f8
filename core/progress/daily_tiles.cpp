/*
 * Turns each series into a tile with the range, moment and shared walks fixed at construction,
 * then appends the result to one list.
 */
#include "core/progress/daily_tiles.h"

#include <utility>

namespace kova::ProgressBoard {

DailyTiles::DailyTiles(ProgressRange range, Date now, const Calendar& calendar)
    : range_(range), now_(now), span_(daysWalked(range, now, calendar)), walks_(calendar) {}

void DailyTiles::add(std::string_view id, std::string_view section, std::string_view name,
                     std::string_view subtitle, const DayValues& values, MetricUnit unit,
                     bool fillEmptyDays, bool neutral, const NumberText& text) {
  const std::optional<std::string> noSince;
  // An empty series adds nothing here, while one without a point in the window still adds its "No
  // data" tile.
  keep(dailyTile(id, section, name, subtitle, values, unit, fillEmptyDays, noSince, neutral,
                 range_, now_, walks_, text));
}

void DailyTiles::keep(std::optional<Metric> tile) {
  if (tile) tiles_.push_back(std::move(*tile));
}

}  // namespace kova::ProgressBoard
