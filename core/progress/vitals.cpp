#include "core/progress/vitals.h"

#include <string>

#include "core/progress/daily_tiles.h"
#include "core/progress/sections.h"

namespace kova::ProgressBoard {
namespace {

std::optional<double> weightOf(const std::string&, const DayRecord& record) { return record.bodyWeight; }

std::optional<double> asleepOf(const std::string&, const DayRecord& record) {
  if (!record.asleepMinutes) return std::nullopt;
  return *record.asleepMinutes / 60;
}

// The bedtime of a day record, read in `calendar`.
struct BedtimeOf {
  const Calendar& calendar;
  std::optional<double> operator()(const std::string& key, const DayRecord& record) const {
    return record.bedMinutes(key, calendar);
  }
};

}  // namespace

DaySeries weightByDay(const AppData& data) { return recordSeries(data.days, weightOf); }

DaySeries asleepByDay(const AppData& data) { return recordSeries(data.days, asleepOf); }

DaySeries bedtimeByDay(const AppData& data, const Calendar& calendar) {
  return recordSeries(data.days, BedtimeOf{calendar});
}

std::vector<Metric> vitalMetrics(const AppData& data, ProgressRange range, Date now,
                                 const Calendar& calendar) {
  DailyTiles tiles(range, now, calendar);
  const SpanRecords records = spanRecords(data.days, tiles.span());
  tiles.add("vital.weight", vitalsSection, "Body weight", "Average",
            recordValues(records, weightOf), MetricUnit::kilograms, false, false,
            formatRule("%.1f kg"));
  tiles.add("vital.asleep", vitalsSection, "Time asleep", "Average per night",
            recordValues(records, asleepOf), MetricUnit::hours, false, false,
            formatRule("%.1f h"));
  tiles.add("vital.bedtime", vitalsSection, "Bedtime", "Average per night",
            recordValues(records, BedtimeOf{calendar}), MetricUnit::clock, false, false,
            clockRule());
  return tiles.take();
}

}  // namespace kova::ProgressBoard
