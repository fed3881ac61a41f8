#include "core/progress/daily_metric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <span>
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

constexpr double daySeconds = 86400;
constexpr long long smoothingFrom = 15;
constexpr std::size_t smoothingEntries = 7;
constexpr std::size_t pointLimit = 180;
// The days a task's weekly sum reads before a day, and the days to spare at either end of a span.
constexpr int weekBefore = 6;
constexpr int spareDays = 3;

struct Args {
  std::string_view id, section, name, subtitle;
  const DayValues& values;
  MetricUnit unit;
  bool fillEmptyDays;
  const std::optional<std::string>& since;
  bool neutral;
  ProgressRange range;
  Date now;
  DayWalks& walks;
};

// The start of the day `days` calendar days from the start of the day of `day`; the fixed step
// only when the calendar gives no date.
Date daysFrom(Date day, long long days, const Calendar& calendar) {
  if (auto d = calendar.addingDays(calendar.startOfDay(day), days)) return *d;
  return day + static_cast<double>(days) * daySeconds;
}

// The number of days of the range's window: its day count, or for `max` the days from `first`
// to today, both included.
long long windowDays(ProgressRange range, Date first, Date today, const Calendar& calendar) {
  if (std::optional<int> d = days(range)) return *d;
  return std::max(calendar.daysBetween(first, today) + 1, 1LL);
}

// The points of a walk: their days and values, in date order.
struct DayPoints {
  std::vector<Date> dates;
  std::vector<double> values;
};

// The points of the days from the later of `first` and `from` up to `until`, both included,
// one per day with an entry (and a 0 for each other day when `fill`), each dated at the start
// of its day.
DayPoints walk(Date first, Date from, Date until, const Args& a) {
  const std::vector<WalkedDay>& days = a.walks.days(std::max(first, from), until);
  const std::vector<DayValue>& values = a.values.values;
  DayPoints points;
  const std::size_t most = a.fillEmptyDays ? days.size() : std::min(days.size(), values.size());
  points.dates.reserve(most);
  points.values.reserve(most);
  // Days ascend along a walk, so the entry of each day is found by moving on from the previous
  // one; a day that does not ascend is searched afresh.
  auto entry = values.end();
  for (std::size_t i = 0; i < days.size(); ++i) {
    const WalkedDay& day = days[i];
    if (i == 0 || day.number < days[i - 1].number) {
      entry = std::lower_bound(values.begin(), values.end(), day.number,
                               [](const DayValue& v, int d) { return v.day < d; });
    } else {
      while (entry != values.end() && entry->day < day.number) ++entry;
    }
    const bool found = entry != values.end() && entry->day == day.number;
    if (found || a.fillEmptyDays) {
      points.dates.push_back(day.date);
      points.values.push_back(found ? entry->value : 0);
    }
  }
  return points;
}

std::optional<Metric> build(const Args& a, const NumberText& text) {
  if (!a.values.firstKey) return std::nullopt;
  const Calendar& calendar = a.walks.calendar();
  std::string_view firstKey = *a.values.firstKey;
  if (a.since && *a.since < firstKey) firstKey = *a.since;
  std::optional<Date> first = DayKey::date(firstKey, calendar);
  if (!first) return std::nullopt;

  Date today = calendar.startOfDay(a.now);
  const long long n = windowDays(a.range, *first, today, calendar);
  Date windowStart = daysFrom(today, -(n - 1), calendar);
  const DayPoints window = walk(*first, windowStart, today, a);
  const std::span<const double> values = window.values;

  Metric m;
  m.id = a.id;
  m.section = a.section;
  m.name = a.name;
  m.subtitle = a.subtitle;
  m.unit = a.unit;
  std::optional<double> average = meanOfValues(values);
  if (!average) {
    m.value = m.headline = "\u2013";
    m.change = m.changeAmount = "No data";
    return m;
  }

  double current = *average;
  std::optional<double> baseline;
  if (a.range == ProgressRange::max) {
    std::size_t count = values.size();
    if (count >= 2) {
      std::size_t k = std::min<std::size_t>(count / 2, 30);
      baseline = meanOfValues(values.first(k));
      current = *meanOfValues(values.last(k));
    }
  } else {
    Date previousStart = daysFrom(windowStart, -n, calendar);
    Date previousEnd = daysFrom(windowStart, -1, calendar);
    baseline = meanOfValues(walk(*first, previousStart, previousEnd, a).values);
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

  // From a fortnight on the chart is the moving average, worked out only for the points kept.
  const bool smoothed = n >= smoothingFrom;
  const bool nights = a.subtitle.ends_with("night");
  const std::string word = nights ? "night" : "day";
  const std::string averageText =
      a.fillEmptyDays ? "7-day average" : "Average of the last 7 entries";
  // Texts are written only for the points the chart keeps: over years of days most are thinned
  // away, and writing them is most of the tile's cost.
  std::vector<MetricPoint> points;
  const std::vector<std::size_t> kept = thinnedIndices(values.size(), pointLimit);
  points.reserve(kept.size());
  for (std::size_t i : kept) {
    const double value = smoothed ? movingMean(values, i, smoothingEntries) : values[i];
    MetricPoint p;
    p.date = window.dates[i];
    p.value = value * factor;
    p.label = text(value);
    if (smoothed) {
      const std::string day = text(values[i]);
      constexpr std::string_view comma = ", ", that = " that ";
      p.note.reserve(averageText.size() + comma.size() + day.size() + that.size() + word.size());
      p.note.append(averageText).append(comma).append(day).append(that).append(word);
    } else {
      p.note = "That " + word;
    }
    points.push_back(std::move(p));
  }

  m.value = m.headline = text(*average);
  m.points = std::move(points);
  m.baseline = (baseline ? *baseline : values.front()) * factor;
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

// A format that is "%.Nf" with plain text around it ("%.1f h"): the tiles write one number for
// every point they keep, and `fixedText` writes such a number as printf does, at a fraction of
// its cost. The precision is held to what `fixedText` takes.
struct FixedFormat {
  std::string prefix;
  int precision = 0;
  std::string suffix;
};

std::optional<FixedFormat> fixedFormat(std::string_view format) {
  const std::size_t at = format.find('%');
  if (at == std::string_view::npos || at + 1 >= format.size() || format[at + 1] != '.') return std::nullopt;
  std::size_t i = at + 2;
  int precision = 0;
  for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
    precision = precision * 10 + (format[i] - '0');
    if (precision > fixedPrecisionLimit) return std::nullopt;
  }
  if (i == at + 2 || i >= format.size() || format[i] != 'f') return std::nullopt;
  const std::string_view suffix = format.substr(i + 1);
  if (suffix.find('%') != std::string_view::npos) return std::nullopt;
  return FixedFormat{std::string(format.substr(0, at)), precision, std::string(suffix)};
}

}  // namespace

NumberText formatRule(std::string_view format) {
  if (!oneDoubleConversion(format)) {
    throw std::invalid_argument("the format of a daily metric takes one floating-point number");
  }
  if (std::optional<FixedFormat> fixed = fixedFormat(format)) {
    return [fixed = *fixed](double v) {
      std::string number = fixedText(v, fixed.precision);
      std::string text;
      text.reserve(fixed.prefix.size() + number.size() + fixed.suffix.size());
      text.append(fixed.prefix).append(number).append(fixed.suffix);
      return text;
    };
  }
  return [fmt = std::string(format)](double v) { return kova::format(fmt.c_str(), v); };
}

NumberText clockRule() {
  // A clock text reads only the value rounded to the minute, and a tile's values come back to
  // the same few minutes from point to point: each minute's text is written once.
  return [texts = std::map<double, std::string>()](double v) mutable {
    const double minute = std::round(v);
    if (!std::isfinite(minute)) return Describe::clockOfDouble(v);
    auto found = texts.find(minute);
    if (found == texts.end()) found = texts.emplace(minute, Describe::clockOfDouble(minute)).first;
    return found->second;
  };
}

NumberText kcalRule() {
  return [](double v) { return Describe::whole(v) + " kcal"; };
}

NumberText countRule(std::string_view suffix) {
  return [tail = std::string(suffix)](double v) { return countText(v, tail); };
}

DaySpan daysWalked(ProgressRange range, Date now, const Calendar& calendar) {
  const std::optional<int> d = days(range);
  const Date today = calendar.startOfDay(now);
  if (!d) return {};
  const Date windowStart = daysFrom(today, -(*d - 1), calendar);
  const Date previousStart = daysFrom(windowStart, -*d, calendar);
  if (!std::isfinite(today.sinceReference) || !std::isfinite(previousStart.sinceReference)) return {};
  auto number = [&calendar](Date day) {
    const DateComponents c = calendar.components(day);
    return dayNumber(c.year, c.month, c.day);
  };
  return {std::min(number(previousStart), number(windowStart)) - weekBefore - spareDays,
          number(today) + spareDays};
}

std::optional<Metric> dailyTile(std::string_view id, std::string_view section,
                                std::string_view name, std::string_view subtitle,
                                const DayValues& values, MetricUnit unit, bool fillEmptyDays,
                                const std::optional<std::string>& since, bool neutral,
                                ProgressRange range, Date now, DayWalks& walks,
                                const NumberText& text) {
  return build({id, section, name, subtitle, values, unit, fillEmptyDays, since, neutral, range,
                now, walks},
               text);
}

std::optional<Metric> dailyMetric(std::string_view id, std::string_view section,
                                  std::string_view name, std::string_view subtitle,
                                  const DaySeries& values, MetricUnit unit, bool fillEmptyDays,
                                  const std::optional<std::string>& since, bool neutral,
                                  ProgressRange range, Date now, const Calendar& calendar,
                                  std::string_view format) {
  DayWalks walks(calendar);
  return dailyTile(id, section, name, subtitle, DayValues::of(values), unit, fillEmptyDays, since,
                   neutral, range, now, walks, formatRule(format));
}

std::optional<Metric> dailyClockMetric(std::string_view id, std::string_view section,
                                       std::string_view name, std::string_view subtitle,
                                       const DaySeries& values, MetricUnit unit,
                                       bool fillEmptyDays, const std::optional<std::string>& since,
                                       bool neutral, ProgressRange range, Date now,
                                       const Calendar& calendar) {
  DayWalks walks(calendar);
  return dailyTile(id, section, name, subtitle, DayValues::of(values), unit, fillEmptyDays, since,
                   neutral, range, now, walks, clockRule());
}

std::optional<Metric> dailyKcalMetric(std::string_view id, std::string_view section,
                                      std::string_view name, std::string_view subtitle,
                                      const DaySeries& values, MetricUnit unit,
                                      bool fillEmptyDays, const std::optional<std::string>& since,
                                      bool neutral, ProgressRange range, Date now,
                                      const Calendar& calendar) {
  DayWalks walks(calendar);
  return dailyTile(id, section, name, subtitle, DayValues::of(values), unit, fillEmptyDays, since,
                   neutral, range, now, walks, kcalRule());
}

std::optional<Metric> dailyCountMetric(std::string_view id, std::string_view section,
                                       std::string_view name, std::string_view subtitle,
                                       const DaySeries& values, MetricUnit unit,
                                       bool fillEmptyDays, const std::optional<std::string>& since,
                                       bool neutral, ProgressRange range, Date now,
                                       const Calendar& calendar, std::string_view suffix) {
  DayWalks walks(calendar);
  return dailyTile(id, section, name, subtitle, DayValues::of(values), unit, fillEmptyDays, since,
                   neutral, range, now, walks, countRule(suffix));
}

}  // namespace kova::ProgressBoard
