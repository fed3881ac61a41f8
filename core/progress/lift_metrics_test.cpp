#include "core/progress/lift_metrics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/workouts/set_logging.h"

namespace kova {
namespace {

using ProgressBoard::liftMetric;
using ProgressBoard::liftMetrics;

struct Set {
  std::optional<double> weight;
  int64_t reps = 1;
  bool done = true;
};

struct Lift {
  std::string exerciseID;
  std::vector<Set> sets;
};

// Berlin moves its clocks forward on 29 March 2026: the week up to 30 March begins at midnight
// of the 24th, which lies 6 × 86,400 − 3,600 seconds before the start of the 30th.
class LiftMetricsTest : public ::testing::Test {
 protected:
  const Calendar& calendar = testing::berlin();
  const Date now = *calendar.date(2026, 3, 30, 10, 0);
  const Date weekStart = *calendar.date(2026, 3, 24);
  AppData data;

  Date daysAgo(int days, int hour = 18) const {
    Date day = *calendar.addingDays(calendar.startOfDay(now), -days);
    return *calendar.settingTime(day, hour, 0);
  }

  void workout(Date start, std::vector<Lift> lifts) {
    static int n = 0;
    std::vector<SessionExercise> exercises;
    for (const Lift& lift : lifts) {
      std::vector<SessionSet> sets;
      for (const Set& s : lift.sets) {
        sets.push_back({"set" + std::to_string(++n), s.weight, s.reps, std::nullopt,
                        s.done ? std::optional<Date>(start + 60) : std::nullopt});
      }
      exercises.push_back(SessionExercise::make("ex" + std::to_string(++n), lift.exerciseID,
                                                std::move(sets), 90, SessionPhase::normal(), {},
                                                "", ""));
    }
    data.sessions.push_back(WorkoutSession::make("w" + std::to_string(++n), std::nullopt,
                                                 "Workout", start, start + 3600,
                                                 std::move(exercises), std::nullopt));
  }

  // The one tile of the board's lift section.
  Metric only(ProgressRange range) {
    std::vector<Metric> tiles = liftMetrics(data, range, now, calendar);
    EXPECT_EQ(tiles.size(), 1u);
    return tiles.empty() ? Metric{} : tiles.front();
  }
};

TEST_F(LiftMetricsTest, NoDoneSetsGiveNoTiles) {
  EXPECT_TRUE(liftMetric("bench-press", {}, std::nullopt) == std::nullopt);
  for (ProgressRange range : allProgressRanges()) {
    EXPECT_TRUE(liftMetrics(data, range, now, calendar).empty()) << label(range);
  }
  // Open sets and the workout in progress count for nothing.
  workout(daysAgo(1), {{"bench-press", {{100, 5, false}}}});
  data.activeSession = data.sessions.back();
  data.activeSession->exercises[0].sets[0].completedAt = now;
  EXPECT_TRUE(liftMetrics(data, ProgressRange::max, now, calendar).empty());
}

TEST_F(LiftMetricsTest, AnExerciseLastDoneBeforeTheWeekKeepsItsTileAtTheRangeStart) {
  workout(daysAgo(20), {{"bench-press", {{60, 8}}}});
  Metric m = only(ProgressRange::week);
  EXPECT_EQ(m.id, "lift.bench-press");
  EXPECT_EQ(m.section, "Exercises");
  EXPECT_EQ(m.name, "Barbell bench press");
  EXPECT_EQ(m.subtitle, "Best set");
  EXPECT_EQ(m.unit, MetricUnit::strength);
  EXPECT_EQ(m.value, "60 kg \u00D7 8");
  EXPECT_EQ(m.headline, "60 kg");
  EXPECT_EQ(m.headlineDetail, "\u00D7 8");
  EXPECT_EQ(m.change, "0.0%");
  EXPECT_EQ(m.changeAmount, "0 kg max");
  EXPECT_FALSE(m.isGood);
  EXPECT_EQ(m.score, 0);
  EXPECT_DOUBLE_EQ(*m.baseline, 60 * (1 + 8.0 / 30));
  ASSERT_EQ(m.points.size(), 1u);
  EXPECT_EQ(m.points[0], (MetricPoint{weekStart, *m.baseline, "60 kg", "\u00D7 8",
                                      "Best set before this period"}));
}

TEST_F(LiftMetricsTest, TheMonthComparesTheLatestBestSetWithTheOneBeforeIt) {
  workout(daysAgo(35), {{"bench-press", {{90, 1}, {100, 1}, {95, 1}}}});
  workout(daysAgo(20), {{"bench-press", {{104, 1}}}});
  workout(daysAgo(0, 8), {{"bench-press", {{110, 1}}}});
  Metric m = only(ProgressRange::month);
  EXPECT_EQ(m.change, "\u25B2 10.0%");
  EXPECT_EQ(m.changeAmount, "\u25B2 10 kg max");
  EXPECT_TRUE(m.isGood);
  EXPECT_NEAR(m.score, 10, 1e-9);
  EXPECT_EQ(m.baseline, 100);
  EXPECT_EQ(m.value, "110 kg \u00D7 1");
  const Date monthStart = *calendar.addingDays(calendar.startOfDay(now), -29);
  EXPECT_EQ(m.points, (std::vector<MetricPoint>{
                          {monthStart, 100, "100 kg", "\u00D7 1", "Best set before this period"},
                          {daysAgo(20), 104, "104 kg", "\u00D7 1", "Best set"},
                          {daysAgo(0, 8), 110, "110 kg", "\u00D7 1", "Best set"}}));

  // All time: no point before the period; the first best set ever is the reference.
  Metric all = only(ProgressRange::max);
  EXPECT_EQ(all.points.size(), 3u);
  for (const MetricPoint& p : all.points) EXPECT_EQ(p.note, "Best set");
  EXPECT_EQ(all.baseline, 100);
  EXPECT_EQ(all.change, "\u25B2 10.0%");

  // A week holding only today's entry: the last one before it is still the reference.
  Metric week = only(ProgressRange::week);
  EXPECT_EQ(week.baseline, 104);
  EXPECT_EQ(week.points.front().date, weekStart);
  EXPECT_EQ(week.points.size(), 2u);
}

TEST_F(LiftMetricsTest, WithoutAnEntryBeforeTheRangeTheFirstInRangeIsTheReference) {
  workout(daysAgo(5), {{"bench-press", {{80, 1}}}});
  workout(daysAgo(1), {{"bench-press", {{70, 1}}}});
  Metric m = only(ProgressRange::week);
  EXPECT_EQ(m.baseline, 80);
  EXPECT_EQ(m.change, "\u25BC 12.5%");
  EXPECT_EQ(m.changeAmount, "\u25BC 10 kg max");
  EXPECT_FALSE(m.isGood);
  EXPECT_EQ(m.points.size(), 2u);
}

TEST_F(LiftMetricsTest, LoadsOfBodyWeightLiftsSetsWithoutWeightAndUnknownExercises) {
  // A pull-up moves the whole body weight; 56 kg of it make the same score as 70 % of 80 kg.
  data.settings.bodyweight = 56;
  struct Case {
    const char* exercise;
    std::optional<double> weight;
    int64_t reps;
    const char* name;
    const char* headline;
    const char* value;
    double score;
  };
  const Case cases[] = {
      {"pull-up", 0, 10, "Pull-up", "BW", "BW \u00D7 10", 56 * (1 + 10.0 / 30)},
      {"pull-up", -20, 10, "Pull-up", "\u221220 kg", "\u221220 kg \u00D7 10", 36 * (1 + 10.0 / 30)},
      {"pull-up", std::nullopt, 10, "Pull-up", "\u2013", "\u2013 \u00D7 10", 56 * (1 + 10.0 / 30)},
      {"pull-up", 10, 8, "Pull-up", "+10 kg", "+10 kg \u00D7 8", 66 * (1 + 8.0 / 30)},
      {"bench-press", std::nullopt, 8, "Barbell bench press", "\u2013", "\u2013 \u00D7 8", 0},
      {"sled-push", 0, 8, "sled-push", "0 kg", "0 kg \u00D7 8", 0},
      {"sled-push", 50, 2, "sled-push", "50 kg", "50 kg \u00D7 2", 50 * (1 + 2.0 / 30)},
  };
  for (const Case& c : cases) {
    data.sessions.clear();
    workout(daysAgo(1), {{c.exercise, {{c.weight, c.reps}}}});
    Metric m = only(ProgressRange::week);
    EXPECT_EQ(m.id, std::string("lift.") + c.exercise);
    EXPECT_EQ(m.name, c.name) << c.value;
    EXPECT_EQ(m.headline, c.headline) << c.value;
    EXPECT_EQ(m.headlineDetail, "\u00D7 " + std::to_string(c.reps));
    EXPECT_EQ(m.value, c.value);
    ASSERT_EQ(m.points.size(), 1u);
    EXPECT_NEAR(m.points[0].value, c.score, 1e-9) << c.value;
    EXPECT_EQ(m.points[0].label, c.headline);
  }
}

TEST_F(LiftMetricsTest, OneBoardWritesEachExercisesLoadsByItsOwnLoadMode) {
  // The same weights in a body-weight lift, a catalogue lift and an unknown one, in one board.
  data.settings.bodyweight = 70;
  for (int day : {3, 2, 1}) {
    const double weight = day == 3 ? 10.0 : day == 2 ? 0.0 : -0.0;
    workout(daysAgo(day), {{"pull-up", {{weight, 5}}}, {"bench-press", {{weight, 5}}},
                           {"sled-push", {{weight, 5}}}});
  }
  struct Expected {
    const char* id;
    std::vector<std::string> labels;
  };
  const Expected expected[] = {
      {"lift.pull-up", {"+10 kg", "BW", "BW"}},
      {"lift.bench-press", {"10 kg", "0 kg", Workouts::loadText(-0.0, nullptr)}},
      {"lift.sled-push", {"10 kg", "0 kg", Workouts::loadText(-0.0, nullptr)}},
  };
  const std::vector<Metric> tiles = liftMetrics(data, ProgressRange::week, now, calendar);
  for (const Expected& e : expected) {
    const Metric* tile = nullptr;
    for (const Metric& m : tiles) {
      if (m.id == e.id) tile = &m;
    }
    ASSERT_NE(tile, nullptr) << e.id;
    ASSERT_EQ(tile->points.size(), e.labels.size()) << e.id;
    for (std::size_t i = 0; i < e.labels.size(); ++i) EXPECT_EQ(tile->points[i].label, e.labels[i]) << e.id << i;
    EXPECT_EQ(tile->headline, e.labels.back()) << e.id;
  }
}

TEST_F(LiftMetricsTest, AReferenceOfZeroGivesNoPercentButStillAnAmount) {
  workout(daysAgo(3), {{"bench-press", {{std::nullopt, 8}}}});
  workout(daysAgo(1), {{"bench-press", {{50, 1}}}});
  Metric m = only(ProgressRange::week);
  EXPECT_EQ(m.baseline, 0);
  EXPECT_EQ(m.change, "0.0%");
  EXPECT_EQ(m.score, 0);
  EXPECT_FALSE(m.isGood);
  EXPECT_EQ(m.changeAmount, "\u25B2 50 kg max");
}

TEST_F(LiftMetricsTest, TheRatioHasNoLimitAndNoNew) {
  workout(daysAgo(3), {{"bench-press", {{10, 1}}}});
  workout(daysAgo(1), {{"bench-press", {{150, 1}}}});
  Metric m = only(ProgressRange::week);
  EXPECT_EQ(m.change, "\u25B2 1400.0%");
  EXPECT_DOUBLE_EQ(m.score, 1400);
  EXPECT_EQ(m.changeAmount, "\u25B2 140 kg max");
}

TEST_F(LiftMetricsTest, WorkoutsCountInStartOrderAndAnExerciseTwiceGivesTwoPoints) {
  // Stored newest first, and one exercise done twice in the first workout.
  workout(daysAgo(1), {{"bench-press", {{90, 1}}}});
  workout(daysAgo(4), {{"bench-press", {{80, 1}}}, {"back-squat", {{120, 1}}}, {"bench-press", {{85, 1}}}});
  Metric m = liftMetrics(data, ProgressRange::week, now, calendar).front();
  EXPECT_EQ(m.id, "lift.bench-press");
  EXPECT_EQ(m.value, "90 kg \u00D7 1");  // the latest by start, not by storage
  ASSERT_EQ(m.points.size(), 3u);
  EXPECT_EQ(m.points[0].date, daysAgo(4));
  EXPECT_EQ(m.points[1].date, daysAgo(4));
  EXPECT_EQ(m.points[0].value, 80);
  EXPECT_EQ(m.points[1].value, 85);
  EXPECT_EQ(m.points[2].value, 90);
  EXPECT_EQ(m.baseline, 80);

  // Equal starts keep the stored order.
  data.sessions.clear();
  workout(daysAgo(2), {{"back-squat", {{100, 1}}}});
  workout(daysAgo(2), {{"back-squat", {{110, 1}}}});
  Metric squat = only(ProgressRange::week);
  EXPECT_EQ(squat.value, "110 kg \u00D7 1");
  EXPECT_EQ(squat.baseline, 100);
}

TEST_F(LiftMetricsTest, TheReferenceIsTheLastBestSetBeforeTheRangeByStartThenByPlace) {
  // Before the week: stored out of start order, an exercise twice in one workout, and the
  // latest workout before the week without a done set of it.
  workout(daysAgo(9), {{"bench-press", {{70, 1}}}, {"bench-press", {{65, 1}}}});
  workout(daysAgo(12), {{"bench-press", {{95, 1}}}});
  workout(daysAgo(8), {{"bench-press", {{99, 1, false}}}});
  workout(daysAgo(2), {{"bench-press", {{75, 1}}}});
  Metric m = only(ProgressRange::week);
  EXPECT_EQ(m.baseline, 65);  // the second of the two, not the best before the week
  ASSERT_EQ(m.points.size(), 2u);
  EXPECT_EQ(m.points[0], (MetricPoint{weekStart, 65, "65 kg", "\u00D7 1", "Best set before this period"}));
  EXPECT_EQ(m.points[1].value, 75);
  EXPECT_EQ(m.value, "75 kg \u00D7 1");

  // With no workout in the week the same entry is the latest and the reference.
  data.sessions.pop_back();
  Metric before = only(ProgressRange::week);
  EXPECT_EQ(before.value, "65 kg \u00D7 1");
  EXPECT_EQ(before.baseline, 65);
  EXPECT_EQ(before.points.size(), 1u);
}

TEST_F(LiftMetricsTest, IDsThatDifferInAnyOneByteAreDifferentExercises) {
  // Ids of 7 to 17 bytes, each pair apart in one byte only: first, middle or last, and where the
  // leading and trailing eight bytes of a short id meet.
  const std::vector<std::string> ids{"abcdefg",          "abcdefh",          "abcdefgh",
                                     "bbcdefgh",         "abcdefgi",         "abcdefghijkl",
                                     "abcdeXghijkl",     "abcdefghijklmnop", "abcdefghXjklmnop",
                                     "abcdefgXijklmnop", "abcdefghijklmnopq", "abcdefghiXklmnopq"};
  for (std::size_t i = 0; i < ids.size(); ++i) {
    workout(daysAgo(1 + static_cast<int>(i)), {{ids[i], {{10.0 + static_cast<double>(i), 1}}}});
  }
  workout(daysAgo(0), {{"abcdefgh", {{50, 1}}}});  // the same id again, in another string
  const std::vector<Metric> tiles = liftMetrics(data, ProgressRange::max, now, calendar);
  ASSERT_EQ(tiles.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    auto tile = std::find_if(tiles.begin(), tiles.end(),
                             [&](const Metric& m) { return m.id == "lift." + ids[i]; });
    ASSERT_NE(tile, tiles.end()) << ids[i];
    EXPECT_EQ(tile->points.size(), ids[i] == "abcdefgh" ? 2u : 1u) << ids[i];
  }
}

TEST_F(LiftMetricsTest, TilesComeInScoreOrderThenByName) {
  // "Zeta" sorts before "bench-press" as an id but after "Barbell bench press" as a name.
  workout(daysAgo(3), {{"Zeta", {{40, 1}}}, {"bench-press", {{40, 1}}}, {"back-squat", {{100, 1}}},
                       {"pull-up", {{20, 1}}}});
  workout(daysAgo(1), {{"Zeta", {{40, 1}}}, {"bench-press", {{40, 1}}}, {"back-squat", {{90, 1}}},
                       {"pull-up", {{30, 1}}}});
  data.settings.bodyweight = 80;
  std::vector<std::string> names;
  for (const Metric& m : liftMetrics(data, ProgressRange::week, now, calendar)) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Pull-up", "Barbell bench press", "Zeta", "Barbell back squat"}));
}

}  // namespace
}  // namespace kova
