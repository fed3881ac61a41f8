/*
 * Builds small documents and checks the day series, the section tiles and the joined board that
 * come out of them. The fixture's tests each run twice, with a Berlin and a UTC calendar, from the
 * same wall-clock moment, so the results must not depend on the zone. Most expectations are worked
 * out by hand; one nutrition test instead rebuilds its tiles from the day totals and compares
 * whole lists. The last test stands outside the fixture because it needs a night on which Berlin
 * changes its clocks.
 */
#include "core/progress/board.h"

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/daily/nutrition.h"
#include "core/model/day_key.h"
#include "core/progress/daily_metric.h"
#include "core/progress/nutrition_metrics.h"
#include "core/progress/vitals.h"

namespace kova {
namespace {

using ProgressBoard::asleepByDay;
using ProgressBoard::dailyCountMetric;
using ProgressBoard::dailyKcalMetric;
using ProgressBoard::bedtimeByDay;
using ProgressBoard::metrics;
using ProgressBoard::nutritionMetrics;
using ProgressBoard::vitalMetrics;
using ProgressBoard::weightByDay;

std::vector<std::string> ids(const std::vector<Metric>& tiles) {
  std::vector<std::string> out;
  for (const Metric& m : tiles) out.push_back(m.id);
  return out;
}

// The counter runs on across all tests of the process, which keeps meal ids unique within a
// document. An id therefore depends on which tests ran before, so expectations should not name
// one.
Meal meal(std::string day, int64_t kcal, int64_t protein, int64_t carbs, int64_t fat) {
  static int n = 0;
  Meal m;
  m.id = "m" + std::to_string(++n);
  m.day = std::move(day);
  m.name = "Meal";
  m.calories = kcal;
  m.protein = protein;
  m.carbs = carbs;
  m.fat = fat;
  return m;
}

class BoardTest : public ::testing::TestWithParam<bool> {
 protected:
  // Must stay declared before `now`: members are initialised in declaration order, and `now` is
  // computed from this calendar.
  const Calendar calendar = GetParam() ? testing::berlin() : Calendar::utc();
  // Today is 7 March 2026; the week before starts on 24 February.
  const Date now = *calendar.date(2026, 3, 7, 20, 0);
  // GoogleTest makes a new fixture object for each test and each zone, so this document starts out
  // empty every time.
  AppData data;

  // A moment in March 2026 on the wall clock of the fixture's zone. The result is dereferenced
  // unchecked, so the time has to exist in both zones.
  Date at(int day, int hour, int minute) const { return *calendar.date(2026, 3, day, hour, minute); }
};

TEST_P(BoardTest, AnEmptyDocumentGivesAnEmptyBoard) {
  for (ProgressRange range : allProgressRanges()) {
    EXPECT_TRUE(metrics(AppData{}, range, now, calendar).empty()) << label(range);
  }
}

TEST_P(BoardTest, BedtimeIsTheRecordedOneOrAConfirmationInTheEvening) {
  struct Case {
    const char* why;
    std::optional<double> recorded;
    bool confirmed;
    std::optional<Date> confirmedAt;
    std::optional<double> bedtime;
  };
  // Bedtimes are minutes from the start of the record's day, 5 March, and pass 1440 after
  // midnight: 01:15 on the 6th is 1440 + 75 = 1515. A confirmation counts from 1140 (19:00) to
  // 1620 (03:00 the next morning), both included, so 03:01 at 1621 gives nothing. A recorded
  // bedtime skips that window, which is why 200 stays.
  const Case cases[] = {
      {"recorded wins", 1380, true, at(6, 1, 0), 1380},
      {"recorded, whatever it is", 200, false, std::nullopt, 200},
      {"confirmed at 23:30", std::nullopt, true, at(5, 23, 30), 1410},
      {"confirmed at 01:15 the next morning", std::nullopt, true, at(6, 1, 15), 1515},
      {"19:00 is included", std::nullopt, true, at(5, 19, 0), 1140},
      {"03:00 is included", std::nullopt, true, at(6, 3, 0), 1620},
      {"18:00 is too early", std::nullopt, true, at(5, 18, 0), std::nullopt},
      {"04:00 is too late", std::nullopt, true, at(6, 4, 0), std::nullopt},
      {"03:01 is too late", std::nullopt, true, at(6, 3, 1), std::nullopt},
      {"not confirmed", std::nullopt, false, at(5, 23, 30), std::nullopt},
      {"confirmed without a time", std::nullopt, true, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A new document for each case, so that no field set by an earlier case is left in the record.
    AppData d;
    DayRecord& r = d.days["2026-03-05"];
    r.bedtimeMinutes = c.recorded;
    r.sleepConfirmed = c.confirmed;
    r.sleepConfirmedAt = c.confirmedAt;
    DaySeries series = bedtimeByDay(d, calendar);
    if (c.bedtime) {
      EXPECT_EQ(series, (DaySeries{{"2026-03-05", *c.bedtime}})) << c.why;
    } else {
      // A day without a usable bedtime must be missing from the series; a 0 in its place would
      // count as a bedtime at midnight.
      EXPECT_TRUE(series.empty()) << c.why;
    }
  }
}

TEST_P(BoardTest, AKeyThatIsNotADayKeyKeepsOnlyARecordedBedtime) {
  data.days["2026-03"].sleepConfirmed = true;
  // Would be minute 1380, well inside the window, if "2026-03" were taken for 1 March. It is left
  // out because a key without a day gives no start to measure from, whereas the recorded minutes
  // below need none.
  data.days["2026-03"].sleepConfirmedAt = at(1, 23, 0);
  data.days["2026-04"].bedtimeMinutes = 1390;
  EXPECT_EQ(bedtimeByDay(data, calendar), (DaySeries{{"2026-04", 1390}}));
  // Such a series starts with a key that is not a day: no bedtime tile.
  EXPECT_TRUE(vitalMetrics(data, ProgressRange::week, now, calendar).empty());
}

TEST_P(BoardTest, WeightAndSleepSeriesTakeTheRecordsThatHaveThem) {
  data.days["2026-03-06"].asleepMinutes = 450;
  data.days["2026-03-06"].bodyWeight = 81.2;
  data.days["2026-03-07"].bodyWeight = 80.8;
  // A record with neither weight nor sleep, which must add no entry to either series.
  data.days["2026-03-05"].cards = 10;
  // The record holds minutes and the series hours: 450 / 60 = 7.5.
  EXPECT_EQ(asleepByDay(data), (DaySeries{{"2026-03-06", 7.5}}));
  EXPECT_EQ(weightByDay(data), (DaySeries{{"2026-03-06", 81.2}, {"2026-03-07", 80.8}}));

  std::vector<Metric> vitals = vitalMetrics(data, ProgressRange::week, now, calendar);
  EXPECT_EQ(ids(vitals), (std::vector<std::string>{"vital.weight", "vital.asleep"}));
  EXPECT_EQ(vitals[0].name, "Body weight");
  EXPECT_EQ(vitals[0].section, "Vitals");
  EXPECT_EQ(vitals[0].subtitle, "Average");
  // The mean of 81.2 and 80.8, over the two days that have a weight and not over the seven days of
  // the range.
  EXPECT_EQ(vitals[0].value, "81.0 kg");
  EXPECT_EQ(vitals[0].unit, MetricUnit::kilograms);
  EXPECT_EQ(vitals[1].name, "Time asleep");
  EXPECT_EQ(vitals[1].subtitle, "Average per night");
  EXPECT_EQ(vitals[1].value, "7.5 h");
  EXPECT_EQ(vitals[1].points[0].note, "That night");
}

TEST_P(BoardTest, NutritionSeriesHoldOnlyDaysWithMeals) {
  // The two meals of 7 March add up to one day: 2200 kcal, 50 g protein, 210 g carbs and 65 g fat.
  // Averages divide by the 3 days with meals, so calories give (2000 + 300 + 2200) / 3 = 1500. The
  // meal of 6 March has no protein, to show that a real 0 is kept as a point.
  data.meals = {meal("2026-03-05", 2000, 100, 250, 70), meal("2026-03-06", 300, 0, 40, 10),
                meal("2026-03-07", 1800, 30, 200, 60), meal("2026-03-07", 400, 20, 10, 5)};
  std::vector<Metric> food = nutritionMetrics(data, ProgressRange::week, now, calendar);
  // Fatal on a mismatch, since the checks below index the list up to 3.
  ASSERT_EQ(ids(food), (std::vector<std::string>{"food.protein", "food.calories", "food.carbs",
                                                  "food.fat"}));
  for (const Metric& m : food) {
    EXPECT_EQ(m.section, "Nutrition") << m.id;
    EXPECT_EQ(m.subtitle, "Average per day, estimated") << m.id;
    EXPECT_EQ(m.points.size(), 3u) << m.id;  // 4 March and before have no meals
  }
  EXPECT_EQ(food[0].name, "Protein");
  EXPECT_EQ(food[0].value, "50 g");  // 100, 0 and 50: the day of 0 counts
  EXPECT_EQ(food[0].points[1].value, 0);
  EXPECT_EQ(food[0].unit, MetricUnit::grams);
  EXPECT_EQ(food[1].name, "Calories");
  EXPECT_EQ(food[1].value, "1,500 kcal");
  EXPECT_EQ(food[1].unit, MetricUnit::calories);
  EXPECT_EQ(food[2].name, "Carbs");
  EXPECT_EQ(food[2].value, "167 g");  // 500 / 3
  EXPECT_EQ(food[3].name, "Fat");
  EXPECT_EQ(food[3].value, "48 g");  // 145 / 3, rounded
}

TEST_P(BoardTest, NutritionTilesOfEveryRangeAreThoseOfTheDayTotals) {
  // Meals of 120 days stored out of day order, two or three on most days, and a first key that
  // is no day key but reads as one.
  for (int i = 0; i < 300; ++i) {
    // 37 and 120 have no common factor, so every 120 steps visit each offset from 0 to 119 once,
    // in scattered order: 0, 37, 74, 111, 28 and so on. The 300 meals make two full rounds and
    // half of a third.
    const int back = (i * 37) % 120;
    const Date day = *calendar.addingDays(calendar.startOfDay(now), -back);
    data.meals.push_back(meal(DayKey::key(day, calendar), 300 + i, i % 40, 50 + i % 7, 10 + i % 5));
  }
  data.meals.push_back(meal("2025-9-1", 100, 1, 2, 3));
  // The totals do not depend on the range, so they are worked out once and serve every range in
  // the loop below.
  const auto totals = Nutrition::totalsByDay(data);
  DaySeries protein, calories, carbs, fat;
  for (const auto& [key, t] : totals) {
    protein[key] = static_cast<double>(t.protein);
    calories[key] = static_cast<double>(t.calories);
    carbs[key] = static_cast<double>(t.carbs);
    fat[key] = static_cast<double>(t.fat);
  }
  const char* subtitle = "Average per day, estimated";
  for (ProgressRange range : allProgressRanges()) {
    const std::optional<std::string> noSince;
    // The expected tiles take another route than a call of the section: one series per nutrient,
    // each handed to its daily builder. The builders return optionals that are dereferenced
    // unchecked, so the meals above must give a tile for every range. The last flag before the
    // range is true for carbs and fat but false for protein.
    std::vector<Metric> expected{
        *dailyCountMetric("food.protein", "Nutrition", "Protein", subtitle, protein,
                          MetricUnit::grams, false, noSince, false, range, now, calendar, " g"),
        *dailyKcalMetric("food.calories", "Nutrition", "Calories", subtitle, calories,
                         MetricUnit::calories, false, noSince, false, range, now, calendar),
        *dailyCountMetric("food.carbs", "Nutrition", "Carbs", subtitle, carbs, MetricUnit::grams,
                          false, noSince, true, range, now, calendar, " g"),
        *dailyCountMetric("food.fat", "Nutrition", "Fat", subtitle, fat, MetricUnit::grams, false,
                          noSince, true, range, now, calendar, " g")};
    EXPECT_EQ(nutritionMetrics(data, range, now, calendar), expected) << label(range);
  }
}

TEST_P(BoardTest, OnlyProteinSleepAndBedtimeCanReadAsProgress) {
  // Everything rises against the week before, and the bedtime moves 30 minutes earlier.
  for (const char* key : {"2026-02-28", "2026-03-07"}) {
    // 28 February supplies the values to compare with and 7 March the current ones, one day on
    // each side, so each average is simply that day's value.
    bool late = std::string(key) == "2026-03-07";
    DayRecord& r = data.days[key];
    r.bodyWeight = late ? 82 : 80;
    r.asleepMinutes = late ? 480 : 420;
    r.bedtimeMinutes = late ? 1350 : 1380;
    data.meals.push_back(late ? meal(key, 2400, 150, 300, 90) : meal(key, 2000, 120, 250, 70));
  }
  std::vector<Metric> board = metrics(data, ProgressRange::week, now, calendar);
  // Also guards the loop below: `good` has seven entries and is indexed by the position of the
  // tile.
  ASSERT_EQ(ids(board),
            (std::vector<std::string>{"vital.weight", "vital.asleep", "vital.bedtime",
                                      "food.protein", "food.calories", "food.carbs", "food.fat"}));
  // In the order of the ids above. Weight, calories, carbs and fat rise as well, yet must not be
  // marked good.
  const bool good[] = {false, true, true, true, false, false, false};
  for (std::size_t i = 0; i < board.size(); ++i) {
    EXPECT_EQ(board[i].isGood, good[i]) << board[i].id;
    // The arrow shows the direction alone, so it points up on all the tiles, including those that
    // are not good.
    EXPECT_TRUE(board[i].change.starts_with("\u25B2")) << board[i].id << " " << board[i].change;
  }
  // 1350 minutes are 22 hours and 30 minutes.
  EXPECT_EQ(board[2].value, "22:30");
  EXPECT_EQ(board[2].change, "\u25B2 30 min earlier");
  // The bedtime baseline is in negated minutes, which makes an earlier bedtime the larger number:
  // from -1380 to -1350 is a rise of 30, hence the upward arrow for "30 min earlier".
  EXPECT_EQ(board[2].baseline, -1380);
}

TEST_P(BoardTest, TheBoardListsLiftsThenVitalsThenNutrition) {
  std::vector<SessionSet> sets{{"s1", 60, 8, std::nullopt, at(6, 18, 5)}};
  data.sessions.push_back(WorkoutSession::make(
      "w1", std::nullopt, "Full body", at(6, 18, 0), at(6, 19, 0),
      {SessionExercise::make("e1", "bench-press", sets, 90, SessionPhase::normal(), {}, "", "")},
      std::nullopt));
  data.days["2026-03-06"].bodyWeight = 81;
  data.days["2026-03-06"].deepWorkMinutes = 120;  // focus is not on this board
  data.meals = {meal("2026-03-06", 600, 40, 50, 20)};
  std::vector<Metric> board = metrics(data, ProgressRange::week, now, calendar);
  // The day record has a weight but no sleep or bedtime, so the vitals section adds a single tile
  // between the lift and the nutrition tiles.
  EXPECT_EQ(ids(board), (std::vector<std::string>{"lift.bench-press", "vital.weight",
                                                   "food.protein", "food.calories", "food.carbs",
                                                   "food.fat"}));
  EXPECT_EQ(board.front().section, "Exercises");
}

TEST_P(BoardTest, OnlyMealsGiveOnlyTheNutritionTiles) {
  data.meals = {meal("2026-03-07", 600, 40, 50, 20)};
  std::vector<Metric> board = metrics(data, ProgressRange::max, now, calendar);
  EXPECT_EQ(ids(board), (std::vector<std::string>{"food.protein", "food.calories", "food.carbs",
                                                   "food.fat"}));
  // Comparing the whole tiles shows that the empty sections add nothing and that joining the lists
  // leaves the nutrition tiles unchanged.
  EXPECT_EQ(board, nutritionMetrics(data, ProgressRange::max, now, calendar));
}

// `Bool()` runs the fixture with false and true, that is UTC and Berlin; the function below puts
// the zone into the test name, so a failure tells which calendar it came from.
INSTANTIATE_TEST_SUITE_P(Zones, BoardTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Berlin" : "Utc";
                         });

TEST(BoardBedtimeTest, ConfirmationsAreMeasuredInRealMinutesAcrossTheSpringChange) {
  // The night of 28 to 29 March 2026 in Berlin loses the hour from 02:00 to 03:00: a
  // confirmation at 03:30 on the 29th lies 1590 minutes, not 1650, after the start of the 28th.
  const Calendar& berlin = testing::berlin();
  AppData data;
  DayRecord& r = data.days["2026-03-28"];
  r.sleepConfirmed = true;
  r.sleepConfirmedAt = *berlin.date(2026, 3, 29, 3, 30);
  // The 28th has its full 1440 minutes, and 03:30 is only 150 real minutes after midnight, which
  // gives 1590 and lies within the limit of 1620. Measured by the wall clock it would be 1650, too
  // late, and the series would be empty.
  EXPECT_EQ(bedtimeByDay(data, berlin), (DaySeries{{"2026-03-28", 1590}}));
}

}  // namespace
}  // namespace kova
