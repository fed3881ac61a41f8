// The tile of a day-by-day series: one number per calendar day turned into a `Metric` for a
// range of days.
//
// The window is the N calendar days that end today (the day of `now` in the caller's
// calendar): N is the range's day count, or for `max` the days from the first day of the series
// to today, both included. The tile shows the window's mean and compares it with the N days
// before the window (for `max`: the mean of the last k window points with that of the first k,
// k = min(count / 2, 30)). From N = 15 on, the chart is the 7-entry moving average; it carries
// at most 180 points, first and last kept.
//
// Days are calendar days: each next day is the calendar's next day, so a day of 23 or 25 hours
// is one day, and each point is dated at the start of its day. Only where the calendar gives no
// date does a step fall back to 86,400 seconds. A walk over days never starts before the first
// day of the series (its smallest key, or `since` when that is smaller) and stops after 20,000
// days.
//
// For `clock` the values are minutes after the start of the day; the tile negates them in its
// points, its baseline and the change (so that earlier reads as larger), while labels show the
// real clock time.
//
// Values are meant to be finite figures of real days. What the number texts write for others
// is said where they live: `countText` in board_text.h, `Describe::whole` in describe.h and
// `Describe::clockOfDouble` ("0:00") in clock_text.h.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/progress/day_values.h"
#include "core/progress/day_walk.h"
#include "core/progress/metric.h"
#include "core/progress/progress_range.h"

namespace kova {
namespace ProgressBoard {

// Each builder gives none when the series is empty or its first key (see above) is not a day
// key. A window without a point gives the empty tile: value and headline "–", change and
// amount "No data", no points, no baseline. Without a period to compare with, change and
// amount read "New" (score 0, not good) and the baseline is the first window point's value.

// The arguments of all four builders, in this order: `id`, `section`, `name` and `subtitle`
// (copied into the tile; a subtitle ending in "night" makes the notes say "night"), `values`,
// `unit`, `fillEmptyDays` (a day without an entry counts as 0, else it gives no point), `since`
// (an earlier day key the walk may begin at), `neutral` (keeps `isGood` false whatever the
// change), `range`, `now` and `calendar`; two of them take the text rule of their numbers last.

// Numbers written with a printf format of exactly one floating-point conversion ("%.1f h",
// "%.1f kg"); a format with any other conversion, or none, throws std::invalid_argument.
std::optional<Metric> dailyMetric(std::string_view id, std::string_view section,
                                  std::string_view name, std::string_view subtitle,
                                  const DaySeries& values, MetricUnit unit, bool fillEmptyDays,
                                  const std::optional<std::string>& since, bool neutral,
                                  ProgressRange range, Date now, const Calendar& calendar,
                                  std::string_view format);

// Numbers written as a clock time (`Describe::clockOfDouble`: "23:40", "0:20").
std::optional<Metric> dailyClockMetric(std::string_view id, std::string_view section,
                                       std::string_view name, std::string_view subtitle,
                                       const DaySeries& values, MetricUnit unit,
                                       bool fillEmptyDays, const std::optional<std::string>& since,
                                       bool neutral, ProgressRange range, Date now,
                                       const Calendar& calendar);

// Numbers written as `Describe::whole` followed by " kcal" ("2,150 kcal").
std::optional<Metric> dailyKcalMetric(std::string_view id, std::string_view section,
                                      std::string_view name, std::string_view subtitle,
                                      const DaySeries& values, MetricUnit unit,
                                      bool fillEmptyDays, const std::optional<std::string>& since,
                                      bool neutral, ProgressRange range, Date now,
                                      const Calendar& calendar);

// Numbers written as `countText` with the suffix appended as it is (" cards", "%", " g").
std::optional<Metric> dailyCountMetric(std::string_view id, std::string_view section,
                                       std::string_view name, std::string_view subtitle,
                                       const DaySeries& values, MetricUnit unit,
                                       bool fillEmptyDays, const std::optional<std::string>& since,
                                       bool neutral, ProgressRange range, Date now,
                                       const Calendar& calendar, std::string_view suffix);

// ---- The same tiles from series read for a span of days (day_values.h) ----

// A text rule of the tiles' numbers: the text of a value.
using NumberText = std::function<std::string(double)>;
// The rules of the four builders above: a printf format with one floating-point conversion
// (any other throws std::invalid_argument), the clock time, the kcal text, the count text with
// its suffix.
NumberText formatRule(std::string_view format);
NumberText clockRule();
NumberText kcalRule();
NumberText countRule(std::string_view suffix);

// The days a tile of the range can read as of `now`: those its window and the period before it
// walk, and the six days before each of them (a task's weekly sum), with three days to spare at
// either end for the zones whose clocks once moved by a whole day; every day for `max`, or when
// `now` gives no finite day.
DaySpan daysWalked(ProgressRange range, Date now, const Calendar& calendar);

// The tile the builders above give for the series `values` was read from, in the calendar of
// `walks`, numbers written by `text`; `values` must hold every day of `daysWalked` for the
// range and `now` (a series of all days serves any range). Tiles of one board that share
// `walks` walk each span of days once.
std::optional<Metric> dailyTile(std::string_view id, std::string_view section,
                                std::string_view name, std::string_view subtitle,
                                const DayValues& values, MetricUnit unit, bool fillEmptyDays,
                                const std::optional<std::string>& since, bool neutral,
                                ProgressRange range, Date now, DayWalks& walks,
                                const NumberText& text);

}  // namespace ProgressBoard
}  // namespace kova
