#include "core/progress/daily_metric.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/base/clock_text.h"
#include "core/base/numbers.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"
#include "core/progress/board_text.h"
#include "core/progress/point_series.h"

namespace kova::ProgressBoard {
namespace {

constexpr long long walkLimit = 20000;
constexpr double daySeconds = 86400;
constexpr long long smoothingFrom = 15;
constexpr std::size_t smoothingEntries = 7;
constexpr std::size_t pointLimit = 180;

using TextOf = std::function<std::string(double)>;

struct Args {
  std::string_view id, section, name, subtitle;
  const DaySeries& values;
  MetricUnit unit;
  bool fillEmptyDays;
  const std::optional<std::string>& since;
  bool neutral;
  ProgressRange range;
  Date now;
  const Calendar& calendar;
};

// The start of the day `days` calendar days from the start of the day of `day`; the fixed step
// only when the calendar gives no date.
Date daysFrom(Date day, long long days, const Calendar& calendar) {
  if (auto d = calendar.addingDays(calendar.startOfDay(day), days)) return *d;
  return day + static_cast<double>(days) * daySeconds;
}

// `DayKey::key` of a day, written without printf for the years 0 … 9999 that every real
// record has: a walk over years of days writes one key per day and tile.
std::string dayKey(Date day, const DateComponents& c, const Calendar& calendar) {
  if (c.year < 0 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31) {
    return DayKey::key(day, calendar);
  }
  std::string key(10, '-');
  auto digits = [&key](std::size_t at, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) {
      key[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    }
  };
  digits(0, c.year, 4);
  digits(5, c.month, 2);
  digits(8, c.day, 2);
  return key;
}

// The points of the days from the later of `first` and `from` up to `until`, both included,
// one per day with an entry (and a 0 for each other day when `fill`), each dated at the start
// of its day; at most `walkLimit` days are visited.
std::vector<MetricPoint> walk(Date first, Date from, Date until, const Args& a) {
  std::vector<MetricPoint> points;
  Date day = std::max(first, from);
  // Day keys ascend with the days, so the entry of each day is found by moving on from the
  // previous one; a key that does not ascend (a year outside 0 … 9999) is searched afresh.
  auto entry = a.values.end();
  std::string previous;
  for (long long visited = 0; visited < walkLimit && day <= until; ++visited) {
    const DateComponents c = a.calendar.components(day);
    std::string key = dayKey(day, c, a.calendar);
    if (visited == 0 || key < previous) {
      entry = a.values.lower_bound(key);
    } else {
      while (entry != a.values.end() && entry->first < key) ++entry;
    }
    const bool found = entry != a.values.end() && entry->first == key;
    previous = std::move(key);
    if (found) {
      points.push_back({day, entry->second, "", "", ""});
    } else if (a.fillEmptyDays) {
      points.push_back({day, 0, "", "", ""});
    }
    // A day at midnight is already the start of its day.
    const bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0 && c.fraction == 0;
    std::optional<Date> next = a.calendar.addingDays(midnight ? day : a.calendar.startOfDay(day), 1);
    day = next ? *next : day + daySeconds;
  }
  return points;
}

std::vector<MetricPoint> slice(const std::vector<MetricPoint>& points, std::size_t from,
                               std::size_t count) {
  return {points.begin() + static_cast<std::ptrdiff_t>(from),
          points.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

std::optional<Metric> build(const Args& a, const TextOf& text) {
  if (a.values.empty()) return std::nullopt;
  std::string firstKey = a.values.begin()->first;
  if (a.since && *a.since < firstKey) firstKey = *a.since;
  std::optional<Date> first = DayKey::date(firstKey, a.calendar);
  if (!first) return std::nullopt;

  Date today = a.calendar.startOfDay(a.now);
  long long n = 0;
  if (std::optional<int> d = days(a.range)) {
    n = *d;
  } else {
    n = std::max(a.calendar.daysBetween(*first, today) + 1, 1LL);
  }
  Date windowStart = daysFrom(today, -(n - 1), a.calendar);
  std::vector<MetricPoint> window = walk(*first, windowStart, today, a);

  Metric m;
  m.id = a.id;
  m.section = a.section;
  m.name = a.name;
  m.subtitle = a.subtitle;
  m.unit = a.unit;
  std::optional<double> average = mean(window);
  if (!average) {
    m.value = m.headline = "\u2013";
    m.change = m.changeAmount = "No data";
    return m;
  }

  double current = *average;
  std::optional<double> baseline;
  if (a.range == ProgressRange::max) {
    std::size_t count = window.size();
    if (count >= 2) {
      std::size_t k = std::min<std::size_t>(count / 2, 30);
      baseline = mean(slice(window, 0, k));
      current = *mean(slice(window, count - k, k));
    }
  } else {
    Date previousStart = daysFrom(windowStart, -n, a.calendar);
    Date previousEnd = daysFrom(windowStart, -1, a.calendar);
    baseline = mean(walk(*first, previousStart, previousEnd, a));
  }

  // Clock minutes are negated so that an earlier time reads as a larger value.
  const double factor = a.unit == MetricUnit::clock ? -1 : 1;
  if (baseline) {
    MetricChange c = changeText(a.unit, *baseline * factor, current * factor);
    m.change = c.change;
    m.changeAmount = c.changeAmount;
    m.score = c.score;
    m.isGood = !a.neutral && c.up;
  } else {
    m.change = m.changeAmount = "New";
  }

  const bool smoothed = n >= smoothingFrom;
  std::vector<MetricPoint> series = smoothed ? movingAverage(window, smoothingEntries) : window;
  const bool nights = a.subtitle.ends_with("night");
  const std::string word = nights ? "night" : "day";
  const std::string averageText =
      a.fillEmptyDays ? "7-day average" : "Average of the last 7 entries";
  // Texts are written only for the points the chart keeps: over years of days most are thinned
  // away, and writing them is most of the tile's cost.
  std::vector<MetricPoint> points;
  const std::vector<std::size_t> kept = thinnedIndices(series.size(), pointLimit);
  points.reserve(kept.size());
  for (std::size_t i : kept) {
    MetricPoint p;
    p.date = series[i].date;
    p.value = series[i].value * factor;
    p.label = text(series[i].value);
    p.note = smoothed ? averageText + ", " + text(window[i].value) + " that " + word
                      : "That " + word;
    points.push_back(std::move(p));
  }

  m.value = m.headline = text(*average);
  m.points = std::move(points);
  m.baseline = (baseline ? *baseline : window.front().value) * factor;
  return m;
}

// Whether the format has exactly one conversion and it takes a double ("%.1f h", "%5.2e");
// "%%" stands for itself.
bool oneDoubleConversion(std::string_view format) {
  int conversions = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (++i < format.size() && format[i] == '%') continue;
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos) ++i;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    if (i < format.size() && format[i] == '.') {
      ++i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
    }
    if (i >= format.size() || std::string_view("fFeEgGaA").find(format[i]) == std::string_view::npos) {
      return false;
    }
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace

std::optional<Metric> dailyMetric(std::string_view id, std::string_view section,
                                  std::string_view name, std::string_view subtitle,
                                  const DaySeries& values, MetricUnit unit, bool fillEmptyDays,
                                  const std::optional<std::string>& since, bool neutral,
                                  ProgressRange range, Date now, const Calendar& calendar,
                                  std::string_view format) {
  if (!oneDoubleConversion(format)) {
    throw std::invalid_argument("the format of a daily metric takes one floating-point number");
  }
  std::string fmt(format);
  return build({id, section, name, subtitle, values, unit, fillEmptyDays, since, neutral, range,
                now, calendar},
               [&fmt](double v) { return kova::format(fmt.c_str(), v); });
}

std::optional<Metric> dailyClockMetric(std::string_view id, std::string_view section,
                                       std::string_view name, std::string_view subtitle,
                                       const DaySeries& values, MetricUnit unit,
                                       bool fillEmptyDays, const std::optional<std::string>& since,
                                       bool neutral, ProgressRange range, Date now,
                                       const Calendar& calendar) {
  return build({id, section, name, subtitle, values, unit, fillEmptyDays, since, neutral, range,
                now, calendar},
               [](double v) { return Describe::clockOfDouble(v); });
}

std::optional<Metric> dailyKcalMetric(std::string_view id, std::string_view section,
                                      std::string_view name, std::string_view subtitle,
                                      const DaySeries& values, MetricUnit unit,
                                      bool fillEmptyDays, const std::optional<std::string>& since,
                                      bool neutral, ProgressRange range, Date now,
                                      const Calendar& calendar) {
  return build({id, section, name, subtitle, values, unit, fillEmptyDays, since, neutral, range,
                now, calendar},
               [](double v) { return Describe::whole(v) + " kcal"; });
}

std::optional<Metric> dailyCountMetric(std::string_view id, std::string_view section,
                                       std::string_view name, std::string_view subtitle,
                                       const DaySeries& values, MetricUnit unit,
                                       bool fillEmptyDays, const std::optional<std::string>& since,
                                       bool neutral, ProgressRange range, Date now,
                                       const Calendar& calendar, std::string_view suffix) {
  std::string tail(suffix);
  return build({id, section, name, subtitle, values, unit, fillEmptyDays, since, neutral, range,
                now, calendar},
               [&tail](double v) { return countText(v, tail); });
}

}  // namespace kova::ProgressBoard
