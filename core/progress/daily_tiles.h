// The day-by-day tiles of one section of the board, made in order for one range and moment.
//
// All of them read the same span of days (`daysWalked`) and share one set of walks, so a
// section reads its series for that span only and walks each run of days once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/progress/daily_metric.h"
#include "core/progress/day_values.h"
#include "core/progress/day_walk.h"
#include "core/progress/metric.h"
#include "core/progress/progress_range.h"

namespace kova::ProgressBoard {

class DailyTiles {
 public:
  DailyTiles(ProgressRange range, Date now, const Calendar& calendar);

  ProgressRange range() const { return range_; }
  Date now() const { return now_; }
  // The days every series of the section must hold.
  DaySpan span() const { return span_; }
  DayWalks& walks() { return walks_; }

  // The tile `dailyTile` makes of the series without `since`, kept when there is one.
  void add(std::string_view id, std::string_view section, std::string_view name,
           std::string_view subtitle, const DayValues& values, MetricUnit unit,
           bool fillEmptyDays, bool neutral, const NumberText& text);
  // Keeps a tile made otherwise, when there is one.
  void keep(std::optional<Metric> tile);

  // The kept tiles in the order they were added.
  std::vector<Metric> take() { return std::move(tiles_); }

 private:
  ProgressRange range_;
  Date now_;
  DaySpan span_;
  DayWalks walks_;
  std::vector<Metric> tiles_;
};

}  // namespace kova::ProgressBoard
