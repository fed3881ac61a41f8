#include "core/progress/vitals.h"

#include <string>

#include "core/progress/sections.h"

namespace kova::ProgressBoard {

DaySeries weightByDay(const AppData& data) {
  DaySeries series;
  for (const auto& [key, record] : data.days) {
    if (record.bodyWeight) series.emplace_hint(series.end(), key, *record.bodyWeight);
  }
  return series;
}

DaySeries asleepByDay(const AppData& data) {
  DaySeries series;
  for (const auto& [key, record] : data.days) {
    if (record.asleepMinutes) series.emplace_hint(series.end(), key, *record.asleepMinutes / 60);
  }
  return series;
}

DaySeries bedtimeByDay(const AppData& data, const Calendar& calendar) {
  DaySeries series;
  for (const auto& [key, record] : data.days) {
    if (std::optional<double> bed = record.bedMinutes(key, calendar)) series.emplace_hint(series.end(), key, *bed);
  }
  return series;
}

std::vector<Metric> vitalMetrics(const AppData& data, ProgressRange range, Date now,
                                 const Calendar& calendar) {
  const std::optional<std::string> noSince;
  std::vector<Metric> tiles;
  auto keep = [&tiles](std::optional<Metric> m) {
    if (m) tiles.push_back(std::move(*m));
  };
  keep(dailyMetric("vital.weight", vitalsSection, "Body weight", "Average", weightByDay(data),
                   MetricUnit::kilograms, false, noSince, false, range, now, calendar, "%.1f kg"));
  keep(dailyMetric("vital.asleep", vitalsSection, "Time asleep", "Average per night",
                   asleepByDay(data), MetricUnit::hours, false, noSince, false, range, now,
                   calendar, "%.1f h"));
  keep(dailyClockMetric("vital.bedtime", vitalsSection, "Bedtime", "Average per night",
                        bedtimeByDay(data, calendar), MetricUnit::clock, false, noSince, false,
                        range, now, calendar));
  return tiles;
}

}  // namespace kova::ProgressBoard
