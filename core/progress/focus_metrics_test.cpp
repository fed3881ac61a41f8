#include "core/progress/focus_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/daily/focusing.h"
#include "core/model/day_key.h"

namespace kova {
namespace {

using ProgressBoard::cardsByDay;
using ProgressBoard::deepWorkByDay;
using ProgressBoard::focusMetrics;
using ProgressBoard::retentionByDay;
using ProgressBoard::taskMetrics;

std::vector<std::string> ids(const std::vector<Metric>& tiles) {
  std::vector<std::string> out;
  for (const Metric& m : tiles) out.push_back(m.id);
  return out;
}

// Today is 30 March 2026 in Berlin, the day after the clocks moved forward.
class FocusMetricsTest : public ::testing::Test {
 protected:
  const Calendar& calendar = testing::berlin();
  const Date now = *calendar.date(2026, 3, 30, 20, 0);
  AppData data;

  Date dayStart(int daysAgo) const {
    return *calendar.addingDays(calendar.startOfDay(now), -daysAgo);
  }
  std::string key(int daysAgo) const { return DayKey::key(dayStart(daysAgo), calendar); }

  // An ended session of `minutes` worked minutes at 09:00 of the day.
  FocusSession& session(std::string title, int daysAgo, double minutes) {
    static int n = 0;
    const Date start = dayStart(daysAgo) + 9 * 3600;
    FocusSession s;
    s.id = "f" + std::to_string(++n);
    s.title = std::move(title);
    s.day = key(daysAgo);
    s.startedAt = start;
    s.endedAt = start + minutes * 60;
    s.modifiedAt = start;
    data.focusSessions.push_back(std::move(s));
    return data.focusSessions.back();
  }

  const Metric* find(const std::vector<Metric>& tiles, const std::string& id) {
    for (const Metric& m : tiles) {
      if (m.id == id) return &m;
    }
    return nullptr;
  }
};

TEST_F(FocusMetricsTest, AnEmptyDocumentGivesNoTiles) {
  for (ProgressRange range : allProgressRanges()) {
    EXPECT_TRUE(focusMetrics(AppData{}, range, now, calendar).empty()) << label(range);
  }
}

TEST_F(FocusMetricsTest, ADaysDeepWorkIsItsRecordPlusItsSessions) {
  data.days[key(0)].deepWorkMinutes = 90;
  session("Thesis", 0, 30);
  data.days[key(1)].deepWorkMinutes = 45;  // a record alone
  session("Thesis", 2, 60);               // sessions alone
  EXPECT_EQ(deepWorkByDay(data), (DaySeries{{key(1), 0.75}, {key(0), 1.5}}));

  std::vector<Metric> tiles = focusMetrics(data, ProgressRange::week, now, calendar);
  ASSERT_EQ(ids(tiles), (std::vector<std::string>{"mind.deep", "task.thesis"}));
  const Metric& deep = tiles[0];
  EXPECT_EQ(deep.section, "Focus and learning");
  EXPECT_EQ(deep.name, "Deep work");
  EXPECT_EQ(deep.subtitle, "Average per day");
  EXPECT_EQ(deep.unit, MetricUnit::hours);
  ASSERT_EQ(deep.points.size(), 3u);  // the walk begins at the first day with work
  EXPECT_EQ(deep.points[0].value, 1.0);
  EXPECT_EQ(deep.points[1].value, 0.75);
  EXPECT_EQ(deep.points[2].value, 2.0);
  EXPECT_EQ(deep.points[2].label, "2.0 h");
}

TEST_F(FocusMetricsTest, DeepWorkOfEveryRangeIsTheRecordsPlusTheSessionsOfEachDay) {
  // Records on some days, sessions on others, both on many, over 150 days stored out of order.
  for (int i = 0; i < 150; ++i) {
    const int back = (i * 53) % 150;
    if (i % 3 != 0) data.days[key(back)].deepWorkMinutes = 20.0 + i;
    if (i % 4 != 0) session("Thesis", back, 10.0 + i % 13);
    if (i % 5 == 0) session("Essay", back, 25.5);
  }
  session("Essay", 0, 0).day = "2025-10-3";  // a first key that is no day key
  DaySeries deep = deepWorkByDay(data);
  for (const auto& [day, seconds] : Focusing::focusSecondsByDay(data, now)) deep[day] += seconds / 3600;
  for (ProgressRange range : allProgressRanges()) {
    std::optional<Metric> expected =
        ProgressBoard::dailyMetric("mind.deep", "Focus and learning", "Deep work", "Average per day", deep,
                                   MetricUnit::hours, true, std::nullopt, false, range, now, calendar, "%.1f h");
    const std::vector<Metric> tiles = focusMetrics(data, range, now, calendar);
    ASSERT_TRUE(expected);
    ASSERT_NE(find(tiles, "mind.deep"), nullptr);
    EXPECT_EQ(*find(tiles, "mind.deep"), *expected) << label(range);
  }
}

TEST_F(FocusMetricsTest, ARunningSessionCountsUpToNowAndAPausedOneUpToItsPause) {
  struct Case {
    const char* why;
    std::optional<Date> pausedAt;
    double hours;
  };
  const Date start = now - 2 * 3600;
  const Case cases[] = {{"running", std::nullopt, 2.0}, {"paused", start + 1800, 0.5}};
  for (const Case& c : cases) {
    data = AppData{};
    FocusSession& s = session("Thesis", 0, 0);
    s.startedAt = start;
    s.endedAt = std::nullopt;
    s.pausedAt = c.pausedAt;
    std::vector<Metric> tiles = focusMetrics(data, ProgressRange::week, now, calendar);
    ASSERT_EQ(ids(tiles), (std::vector<std::string>{"mind.deep", "task.thesis"})) << c.why;
    EXPECT_DOUBLE_EQ(tiles[0].points.back().value, c.hours) << c.why;
    EXPECT_DOUBLE_EQ(tiles[1].points.back().value, c.hours) << c.why;
  }
}

TEST_F(FocusMetricsTest, CardsCountWhenRecordedAndRetentionOnlyWithCards) {
  data.days[key(2)].cards = 0;
  data.days[key(2)].retention = 0.8;
  data.days[key(1)].cards = 40;
  data.days[key(1)].retention = 0.85;
  data.days[key(0)].cards = 20;  // no retention
  data.days[key(0)].deepWorkMinutes = 30;
  EXPECT_EQ(cardsByDay(data), (DaySeries{{key(2), 0}, {key(1), 40}, {key(0), 20}}));
  EXPECT_EQ(retentionByDay(data), (DaySeries{{key(1), 85}}));

  std::vector<Metric> tiles = focusMetrics(data, ProgressRange::week, now, calendar);
  ASSERT_EQ(ids(tiles), (std::vector<std::string>{"mind.deep", "mind.cards", "mind.retention"}));
  EXPECT_EQ(tiles[1].name, "Cards reviewed");
  EXPECT_EQ(tiles[1].unit, MetricUnit::cards);
  EXPECT_EQ(tiles[1].value, "20 cards");  // 0, 40 and 20
  EXPECT_EQ(tiles[2].name, "Retention");
  EXPECT_EQ(tiles[2].subtitle, "Cards recalled");
  EXPECT_EQ(tiles[2].unit, MetricUnit::points);
  EXPECT_EQ(tiles[2].value, "85%");
  EXPECT_EQ(tiles[2].points.size(), 1u);  // days without a value give no point
}

TEST_F(FocusMetricsTest, TitlesBeforeTheirFirstCommaAndInAnyCaseAreOneTask) {
  for (bool capitalFirst : {true, false}) {
    data = AppData{};
    session(capitalFirst ? "Thesis, chapter 3" : "thesis", 1, 60);
    session(capitalFirst ? "thesis" : "Thesis, chapter 3", 0, 30);
    session(", notes", 0, 15);
    std::vector<Metric> tasks = taskMetrics(data, ProgressRange::week, now, calendar);
    ASSERT_EQ(ids(tasks), (std::vector<std::string>{"task.thesis", "task., notes"}));
    EXPECT_EQ(tasks[0].name, capitalFirst ? "Thesis" : "thesis");
    EXPECT_EQ(tasks[0].section, "Deep work by task");
    EXPECT_EQ(tasks[0].subtitle, "Deep work per week");
    EXPECT_EQ(tasks[0].points.back().value, 1.5);
    // Nothing before the comma: the whole title, untrimmed, is the task.
    EXPECT_EQ(tasks[1].name, ", notes");
  }
}

TEST_F(FocusMetricsTest, ATaskWithWorkOnlyBeforeTheRangeIsDropped) {
  // Its 7-day sums inside the week would still see the day before the week: the task is
  // judged by its weekly series, before the points become sums.
  session("Essay", 7, 120);
  session("Thesis", 0, 60);
  EXPECT_EQ(ids(taskMetrics(data, ProgressRange::week, now, calendar)),
            (std::vector<std::string>{"task.thesis"}));
  EXPECT_EQ(ids(taskMetrics(data, ProgressRange::twoWeeks, now, calendar)),
            (std::vector<std::string>{"task.essay", "task.thesis"}));
}

TEST_F(FocusMetricsTest, OnlyTheEightLargestTasksAreKept) {
  const char* names[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo",
                         "Foxtrot", "Golf", "Hotel", "India"};
  for (int i = 0; i < 9; ++i) session(names[i], 0, 60.0 * (i + 1));
  std::vector<Metric> tasks = taskMetrics(data, ProgressRange::week, now, calendar);
  EXPECT_EQ(ids(tasks),
            (std::vector<std::string>{"task.india", "task.hotel", "task.golf", "task.foxtrot",
                                      "task.echo", "task.delta", "task.charlie", "task.bravo"}));
  // One day of work, ×7: the averages read as hours a week.
  EXPECT_EQ(tasks[0].headline, "63.0 h");
  EXPECT_EQ(tasks[0].value, "63.0 h");
  EXPECT_EQ(focusMetrics(data, ProgressRange::week, now, calendar).size(), 1u + 8u);
}

TEST_F(FocusMetricsTest, TaskPointsAreTheHoursOfTheSevenDaysUpToThem) {
  for (int d = 0; d < 10; ++d) session("Thesis", d, 60);
  std::vector<Metric> tasks = taskMetrics(data, ProgressRange::week, now, calendar);
  ASSERT_EQ(tasks.size(), 1u);
  const Metric& m = tasks[0];
  ASSERT_EQ(m.points.size(), 7u);
  EXPECT_EQ(m.points.back(), (MetricPoint{dayStart(0), 7, "7.0 h", "", "The 7 days up to this day"}));
  // The week's first day sees the 4 days of work from 9 days ago up to it: a sum, not × 7.
  EXPECT_EQ(m.points.front().date, dayStart(6));
  EXPECT_EQ(m.points.front().value, 4);
  EXPECT_EQ(m.points.front().label, "4.0 h");
  // The tile's own figures stay those of the weekly series.
  EXPECT_EQ(m.value, "7.0 h");
  // The week before is walked from the first day of work only: 3 days of 7 hours a week.
  EXPECT_EQ(m.baseline, 7.0);
  EXPECT_EQ(m.change, "0.0%");
}

}  // namespace
}  // namespace kova
