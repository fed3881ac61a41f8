#include "core/progress/daily_metric.h"

#include <date/date.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/base/clock_text.h"
#include "core/base/numbers.h"
#include "core/model/day_key.h"

namespace kova {
namespace {

using ProgressBoard::dailyClockMetric;
using ProgressBoard::dailyCountMetric;
using ProgressBoard::dailyKcalMetric;
using ProgressBoard::dailyMetric;

// Where the board is looked at: a zone and a "today" whose windows cross a change of the clocks
// in Berlin (forward on 29 March 2026, back on 25 October 2026).
struct Setting {
  const char* name;
  bool berlin;
  int year, month, day;
};

class DailyMetricTest : public ::testing::TestWithParam<Setting> {
 protected:
  const Calendar calendar = GetParam().berlin ? testing::berlin() : Calendar::utc();
  const Date now = *calendar.date(GetParam().year, GetParam().month, GetParam().day, 12, 30);

  // The calendar day `offset` days from today, counted on the civil calendar, not in seconds.
  ::date::year_month_day civil(int offset) const {
    const Setting& s = GetParam();
    ::date::year_month_day today{::date::year{s.year}, ::date::month{unsigned(s.month)},
                                 ::date::day{unsigned(s.day)}};
    return ::date::year_month_day{::date::sys_days{today} + ::date::days{offset}};
  }
  std::string key(int offset) const {
    auto d = civil(offset);
    return kova::format("%04d-%02d-%02d", int(d.year()), unsigned(d.month()), unsigned(d.day()));
  }
  // The first moment of that day in the zone.
  Date start(int offset) const {
    auto d = civil(offset);
    return *calendar.date(int(d.year()), int(unsigned(d.month())), int(unsigned(d.day())));
  }

  std::optional<Metric> hours(const DaySeries& values, ProgressRange range, bool fill = false,
                              const std::string& subtitle = "Average per day",
                              std::optional<std::string> since = std::nullopt,
                              bool neutral = false) {
    return dailyMetric("mind.deep", "Focus and learning", "Deep work", subtitle, values,
                       MetricUnit::hours, fill, since, neutral, range, now, calendar, "%.1f h");
  }
  std::optional<Metric> bedtime(const DaySeries& values, ProgressRange range) {
    return dailyClockMetric("vital.bedtime", "Vitals", "Bedtime", "Average per night", values,
                            MetricUnit::clock, false, std::nullopt, false, range, now, calendar);
  }

  // Each point stands on its own calendar day, at the day's start, in the order of the days.
  void expectDays(const std::vector<MetricPoint>& points, const std::vector<int>& offsets) {
    ASSERT_EQ(points.size(), offsets.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].date, start(offsets[i])) << key(offsets[i]);
      EXPECT_EQ(DayKey::key(points[i].date, calendar), key(offsets[i]));
    }
  }
  static std::vector<int> run(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
  }
};

TEST_P(DailyMetricTest, OneEntryTodayIsNewWithItsOwnValueAsBaseline) {
  std::optional<Metric> m = hours({{key(0), 2.5}}, ProgressRange::week);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->id, "mind.deep");
  EXPECT_EQ(m->section, "Focus and learning");
  EXPECT_EQ(m->name, "Deep work");
  EXPECT_EQ(m->subtitle, "Average per day");
  EXPECT_EQ(m->unit, MetricUnit::hours);
  EXPECT_EQ(m->value, "2.5 h");
  EXPECT_EQ(m->headline, "2.5 h");
  EXPECT_EQ(m->headlineDetail, "");
  EXPECT_EQ(m->change, "New");
  EXPECT_EQ(m->changeAmount, "New");
  EXPECT_EQ(m->score, 0);
  EXPECT_FALSE(m->isGood);
  EXPECT_EQ(m->baseline, 2.5);
  expectDays(m->points, {0});
  EXPECT_EQ(m->points[0], (MetricPoint{start(0), 2.5, "2.5 h", "", "That day"}));

  // A clock tile negates the baseline and the points, and labels the real time.
  std::optional<Metric> b = bedtime({{key(0), 1350}}, ProgressRange::week);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->value, "22:30");
  EXPECT_EQ(b->baseline, -1350);
  EXPECT_EQ(b->points, (std::vector<MetricPoint>{{start(0), -1350, "22:30", "", "That night"}}));
}

TEST_P(DailyMetricTest, TheEarlierPeriodGivesTheBaseline) {
  DaySeries values{{key(-10), 2}, {key(0), 3}};
  std::optional<Metric> m = hours(values, ProgressRange::week);
  ASSERT_TRUE(m);
  expectDays(m->points, {0});
  EXPECT_EQ(m->value, "3.0 h");
  EXPECT_EQ(m->baseline, 2);
  EXPECT_EQ(m->change, "\u25B2 50.0%");
  EXPECT_EQ(m->changeAmount, "\u25B2 1.0 h");
  EXPECT_EQ(m->score, 50);
  EXPECT_TRUE(m->isGood);

  // Filled: seven window days (six zeros and today), and the earlier period from the first
  // entry on: 2 and three zeros up to seven days before today.
  std::optional<Metric> f = hours(values, ProgressRange::week, true);
  ASSERT_TRUE(f);
  expectDays(f->points, run(-6, 0));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f->points[i].value, 0) << i;
  EXPECT_EQ(f->points[6].value, 3);
  EXPECT_EQ(f->value, "0.4 h");  // 3 / 7
  EXPECT_EQ(f->baseline, 0.5);
  EXPECT_EQ(f->change, "\u25BC 14.3%");
  EXPECT_EQ(f->changeAmount, "\u25BC 0.1 h");
  EXPECT_FALSE(f->isGood);
}

TEST_P(DailyMetricTest, OnlyEntriesAfterTodayGiveTheEmptyTile) {
  std::optional<Metric> m = hours({{key(1), 2}, {key(3), 4}}, ProgressRange::month, true);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->value, "\u2013");
  EXPECT_EQ(m->headline, "\u2013");
  EXPECT_EQ(m->change, "No data");
  EXPECT_EQ(m->changeAmount, "No data");
  EXPECT_EQ(m->subtitle, "Average per day");
  EXPECT_EQ(m->score, 0);
  EXPECT_FALSE(m->isGood);
  EXPECT_TRUE(m->points.empty());
  EXPECT_EQ(m->baseline, std::nullopt);
}

TEST_P(DailyMetricTest, MaxComparesTheLastKPointsWithTheFirstK) {
  // Forty days with entries on the first and the last: k = 1.
  std::optional<Metric> m = hours({{key(-39), 10}, {key(0), 20}}, ProgressRange::max);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->value, "15.0 h");  // the whole mean, not the last k
  EXPECT_EQ(m->baseline, 10);
  EXPECT_EQ(m->change, "\u25B2 100.0%");
  EXPECT_EQ(m->changeAmount, "\u25B2 10.0 h");
  expectDays(m->points, {-39, 0});
  // Forty days make N ≥ 15, so the chart is smoothed and the notes name the day's own value.
  EXPECT_EQ(m->points[1].value, 15);
  EXPECT_EQ(m->points[1].label, "15.0 h");
  EXPECT_EQ(m->points[1].note, "Average of the last 7 entries, 20.0 h that day");

  // A hundred filled days valued 0 … 99: k is capped at 30.
  DaySeries ramp;
  for (int i = 0; i < 100; ++i) ramp[key(i - 99)] = i;
  std::optional<Metric> r = hours(ramp, ProgressRange::max, true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->value, "49.5 h");
  EXPECT_EQ(r->baseline, 14.5);
  EXPECT_EQ(r->change, "\u25B2 482.8%");  // 84.5 against 14.5
  EXPECT_EQ(r->points.size(), 100u);
  EXPECT_EQ(r->points[99].note, "7-day average, 99.0 h that day");
  EXPECT_EQ(r->points[99].value, 96);

  // One point has nothing to compare with.
  std::optional<Metric> one = hours({{key(-3), 4}}, ProgressRange::max);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->change, "New");
  EXPECT_EQ(one->baseline, 4);
}

TEST_P(DailyMetricTest, ShortRangesAreNotSmoothedAndNotesNameTheNightOrDay) {
  std::optional<Metric> m = hours({{key(-4), 1}, {key(0), 2}}, ProgressRange::max, false,
                                  "Average per night");
  ASSERT_TRUE(m);
  expectDays(m->points, {-4, 0});
  EXPECT_EQ(m->points[0], (MetricPoint{start(-4), 1, "1.0 h", "", "That night"}));
  EXPECT_EQ(m->points[1], (MetricPoint{start(0), 2, "2.0 h", "", "That night"}));
  EXPECT_EQ(m->change, "\u25B2 100.0%");

  DaySeries values{{key(-20), 1}, {key(-1), 2.5}, {key(0), 4}};
  std::optional<Metric> s = hours(values, ProgressRange::month, true);
  ASSERT_TRUE(s);
  expectDays(s->points, run(-20, 0));  // never before the first day
  EXPECT_EQ(s->points[0].note, "7-day average, 1.0 h that day");
  EXPECT_EQ(s->points[19].note, "7-day average, 2.5 h that day");
  EXPECT_EQ(s->points[19].label, "0.4 h");  // (0 × 6 + 2.5) / 7
  EXPECT_EQ(s->points[20].value, 6.5 / 7);
  std::optional<Metric> n = hours(values, ProgressRange::month, false, "Average per night");
  ASSERT_TRUE(n);
  expectDays(n->points, {-20, -1, 0});
  EXPECT_EQ(n->points[2].note, "Average of the last 7 entries, 4.0 h that night");
  EXPECT_EQ(n->points[2].value, 2.5);
}

TEST_P(DailyMetricTest, BedtimeAcrossMidnight) {
  std::optional<Metric> m = bedtime({{key(-1), 1420}, {key(0), 1460}}, ProgressRange::week);
  ASSERT_TRUE(m);
  expectDays(m->points, {-1, 0});
  EXPECT_EQ(m->points[0].label, "23:40");
  EXPECT_EQ(m->points[1].label, "0:20");
  EXPECT_EQ(m->points[0].value, -1420);
  EXPECT_EQ(m->points[1].value, -1460);
  EXPECT_EQ(m->value, "0:00");
  EXPECT_EQ(m->baseline, -1420);

  // Going to bed 30 minutes earlier than the week before reads as progress.
  DaySeries week{{key(-8), 1410}, {key(0), 1380}};
  std::optional<Metric> e = bedtime(week, ProgressRange::week);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->change, "\u25B2 30 min earlier");
  EXPECT_EQ(e->score, 30);
  EXPECT_TRUE(e->isGood);
  EXPECT_EQ(e->baseline, -1410);
}

TEST_P(DailyMetricTest, NoTileWithoutADayKeyFirst) {
  EXPECT_EQ(hours({}, ProgressRange::week), std::nullopt);
  EXPECT_EQ(hours({{"2024-05", 1}, {"2024-05-01", 2}}, ProgressRange::week), std::nullopt);
  // A `since` that is not a day key comes first too.
  EXPECT_EQ(hours({{key(0), 1}}, ProgressRange::week, true, "Average per day", "2024"),
            std::nullopt);
  // Later keys that are not day keys are never visited.
  std::optional<Metric> m = hours({{key(0), 1}, {key(0) + "x", 9}}, ProgressRange::week);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->value, "1.0 h");
  // Nor those that sort between two days: the walk finds the next day's entry behind them.
  m = hours({{key(-2), 2}, {key(-2) + "x", 9}, {key(-2) + "y", 9}, {key(0), 4}},
            ProgressRange::week);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->value, "3.0 h");
  EXPECT_EQ(m->points.size(), 2u);
}

TEST_P(DailyMetricTest, SinceLetsTheWalkBeginBeforeTheFirstEntry) {
  DaySeries values{{key(-2), 5}};
  std::optional<Metric> with =
      hours(values, ProgressRange::week, true, "Deep work per week", key(-20));
  ASSERT_TRUE(with);
  expectDays(with->points, run(-6, 0));
  EXPECT_EQ(with->points[4].value, 5);
  EXPECT_EQ(with->baseline, 0);  // seven zeros before the window
  EXPECT_EQ(with->change, "New");
  EXPECT_EQ(with->score, 100);
  std::optional<Metric> without = hours(values, ProgressRange::week, true);
  ASSERT_TRUE(without);
  expectDays(without->points, run(-2, 0));
  EXPECT_EQ(without->score, 0);  // no earlier period at all
  EXPECT_EQ(without->baseline, 5);
}

TEST_P(DailyMetricTest, NeutralTilesAreNeverGood) {
  DaySeries values{{key(-7), 100}, {key(0), 150}};
  auto grams = [&](bool neutral) {
    return dailyCountMetric("food.carbs", "Nutrition", "Carbs", "Average per day, estimated",
                            values, MetricUnit::grams, false, std::nullopt, neutral,
                            ProgressRange::week, now, calendar, " g");
  };
  EXPECT_TRUE(grams(false)->isGood);
  std::optional<Metric> m = grams(true);
  EXPECT_FALSE(m->isGood);
  EXPECT_EQ(m->change, "\u25B2 50.0%");
  EXPECT_EQ(m->value, "150 g");
}

TEST_P(DailyMetricTest, EachVariantWritesItsNumbers) {
  DaySeries kcal{{key(0), 2150.4}};
  EXPECT_EQ(dailyKcalMetric("food.calories", "Nutrition", "Calories", "Average per day, estimated",
                            kcal, MetricUnit::calories, false, std::nullopt, false,
                            ProgressRange::week, now, calendar)
                ->value,
            "2,150 kcal");
  DaySeries retention{{key(-1), 84}, {key(0), 85}};
  std::optional<Metric> r =
      dailyCountMetric("mind.retention", "Focus and learning", "Retention", "Cards recalled",
                       retention, MetricUnit::points, false, std::nullopt, false,
                       ProgressRange::week, now, calendar, "%");
  EXPECT_EQ(r->value, "85%");  // 84.5 rounds half away; the "%" is appended, not formatted
  EXPECT_EQ(r->points[0].label, "84%");
  EXPECT_EQ(dailyMetric("vital.weight", "Vitals", "Body weight", "Average", {{key(0), 80.25}},
                        MetricUnit::kilograms, false, std::nullopt, false, ProgressRange::week,
                        now, calendar, "%.1f kg")
                ->value,
            "80.2 kg");
}

TEST_P(DailyMetricTest, AYearOfDailyEntriesIsThinnedTo180Points) {
  DaySeries values;
  for (int i = -364; i <= 0; ++i) values[key(i)] = 8;
  std::optional<Metric> m = hours(values, ProgressRange::year);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->points.size(), 180u);
  EXPECT_EQ(m->points.front().date, start(-364));
  EXPECT_EQ(m->points.back().date, start(0));
  EXPECT_EQ(m->points[89].date, start(-364 + 181));
  EXPECT_EQ(m->points.back().note, "Average of the last 7 entries, 8.0 h that day");
  EXPECT_EQ(m->points[89].label, "8.0 h");
  EXPECT_EQ(m->points[89].note, "Average of the last 7 entries, 8.0 h that day");
  EXPECT_EQ(m->value, "8.0 h");
  EXPECT_EQ(m->change, "New");  // no year before it
}

TEST_P(DailyMetricTest, EveryCalendarDayOfTheWindowIsOnePoint) {
  // Filled windows over the changes of the clocks: each day once, none skipped.
  std::optional<Metric> m = hours({{key(-40), 1}}, ProgressRange::twoWeeks, true);
  ASSERT_TRUE(m);
  expectDays(m->points, run(-13, 0));
  std::optional<Metric> all = hours({{key(-40), 1}}, ProgressRange::max, true);
  ASSERT_TRUE(all);
  expectDays(all->points, run(-40, 0));
}

TEST_P(DailyMetricTest, ASeriesReadForTheDaysOfTheRangeGivesTheTileOfTheWholeSeries) {
  // Two years of entries on two days in three, entries after today, a first key that is no day
  // key but still reads as a day, and a key no day has.
  DaySeries values;
  for (int d = -800; d <= 3; ++d) {
    if (d % 3 != 0) values[key(d)] = 1 + (d * 7 % 11 + 11) % 11;
  }
  values["2023-12-1"] = 50;
  values[key(-5) + "x"] = 60;
  const std::optional<std::string> since = key(-900);
  ProgressBoard::DayWalks walks(calendar);  // shared by all the tiles, as on a board
  for (ProgressRange range : allProgressRanges()) {
    ProgressBoard::DayValues read = ProgressBoard::DayValues::of(values);
    const ProgressBoard::DaySpan span = ProgressBoard::daysWalked(range, now, calendar);
    std::erase_if(read.values, [&span](const ProgressBoard::DayValue& v) { return !span.contains(v.day); });
    // The window and the period before it, not the two years.
    if (range != ProgressRange::max && range != ProgressRange::year) {
      EXPECT_LT(read.values.size(), values.size() / 2) << label(range);
    }
    for (bool fill : {false, true}) {
      const std::optional<std::string>& from = fill ? since : std::nullopt;
      EXPECT_EQ(ProgressBoard::dailyTile("mind.deep", "Focus and learning", "Deep work",
                                         "Average per day", read, MetricUnit::hours, fill, from,
                                         false, range, now, walks, ProgressBoard::formatRule("%.1f h")),
                hours(values, range, fill, "Average per day", from))
          << label(range) << " fill " << fill;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zones, DailyMetricTest,
    ::testing::Values(Setting{"UtcSpring", false, 2026, 4, 1},
                      Setting{"BerlinSpring", true, 2026, 4, 1},
                      Setting{"UtcAutumn", false, 2026, 10, 28},
                      Setting{"BerlinAutumn", true, 2026, 10, 28},
                      Setting{"BerlinAutumnChangeToday", true, 2026, 10, 25}),
    [](const ::testing::TestParamInfo<Setting>& info) { return std::string(info.param.name); });

TEST(DailyMetricLimitsTest, WalksStopAfterTwentyThousandDays) {
  const Calendar utc = Calendar::utc();
  Date now = *utc.date(2026, 4, 1, 12);
  // 1950 to 2026 is more than 20,000 days: the walk from the first day stops in 2004.
  DaySeries values{{"1950-01-01", 1}, {"2026-04-01", 5}};
  std::optional<Metric> m =
      dailyMetric("x", "s", "n", "Average", values, MetricUnit::hours, false, std::nullopt, false,
                  ProgressRange::max, now, utc, "%.1f h");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->value, "1.0 h");
  EXPECT_EQ(m->points.size(), 1u);
}

TEST(DailyMetricLimitsTest, AFormatMustTakeExactlyOneFloatingPointNumber) {
  const Calendar utc = Calendar::utc();
  DaySeries values{{"2026-04-01", 5}};
  auto build = [&](const char* format) {
    return dailyMetric("x", "s", "n", "Average", values, MetricUnit::hours, false, std::nullopt,
                       false, ProgressRange::week, *utc.date(2026, 4, 1, 12), utc, format);
  };
  for (const char* bad : {"%d", "%s h", "%.1f %.1f", "plain", "%", "%.1f %n", "%*.1f", "%Lf"}) {
    EXPECT_THROW(build(bad), std::invalid_argument) << bad;
  }
  EXPECT_EQ(build("%.1f%%")->value, "5.0%");
  EXPECT_EQ(build("%+06.2f kg")->value, "+05.00 kg");
}

TEST(DailyMetricLimitsTest, AFormatRuleWritesWhatPrintfWrites) {
  // Halves of the last decimal (stored a little above or below), negatives and zeros, the ends
  // of the doubles and values that are not finite, in every kind of format a tile uses.
  std::vector<double> values{0.0, -0.0, 0.05, 0.15, 0.25, 0.35, 12.25, 12.35, -12.25, 2.5, 1e-300,
                             5e-324, 1e15 + 0.5, 9.95, 99.95, 1e300, -1.7976931348623157e308,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  for (int k = -2000; k <= 2000; ++k) values.push_back(k / 200.0);
  uint64_t x = 88172645463325252u;
  for (int i = 0; i < 2000; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    values.push_back(static_cast<double>(x % 2000000) / 997.0 - 1000);
  }
  for (const char* format : {"%.1f h", "%.1f kg", "%.0f", "%.3f", "weight %.2f kg", "%.20f", "%.21f",
                             "%+06.2f kg", "%.1f%%", "%e", "%.1e h"}) {
    const ProgressBoard::NumberText text = ProgressBoard::formatRule(format);
    for (double v : values) EXPECT_EQ(text(v), kova::format(format, v)) << format << " " << v;
  }
}

TEST(DailyMetricLimitsTest, TheClockRuleWritesWhatTheClockTextWrites) {
  // Values near the same minute one after the other (the rule keeps the texts it wrote), halves,
  // the ends of the day, negatives, beyond a day and values that are not finite.
  const std::vector<double> values{1320.4, 1320.2, 1320.5, 1319.5, 1320.49999, -0.0, 0.0, -0.4,
                                   -0.5, -0.6, 1439.4, 1439.5, 1440, 2880.7, -1440.5, 1e18, -1e300,
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN(), 1320.4, 1439.5, -0.5};
  const ProgressBoard::NumberText text = ProgressBoard::clockRule();
  for (double v : values) EXPECT_EQ(text(v), Describe::clockOfDouble(v)) << v;
}

}  // namespace
}  // namespace kova
