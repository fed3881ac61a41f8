#include "core/training/effort.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kova {
namespace {

LoggedSet reported(double weight, int reps, int rir) { return LoggedSet{weight, reps, rir, false}; }
LoggedSet unreported(double weight, int reps) { return LoggedSet{weight, reps, std::nullopt, false}; }
LoggedSet allOut(double weight, int reps) { return LoggedSet{weight, reps, std::nullopt, true}; }

TEST(EffortAnalyzer, HardSetsCountTheUnreportedButOnlyReportedReservesEnterTheAverage) {
  EXPECT_TRUE(EffortAnalyzer::isHard(reported(100, 8, 3)));
  EXPECT_FALSE(EffortAnalyzer::isHard(reported(100, 8, 4)));
  EXPECT_TRUE(EffortAnalyzer::isHard(unreported(100, 8)));
  // All out wins over a reported reserve, and counts 0 in the average.
  EXPECT_TRUE(EffortAnalyzer::isHard(LoggedSet{100, 8, 5, true}));

  EffortSummary none = EffortAnalyzer::summary({unreported(100, 8), unreported(100, 8), unreported(100, 7)});
  EXPECT_EQ(none, (EffortSummary{3, 3, std::nullopt}));

  EffortSummary mixed = EffortAnalyzer::summary({reported(100, 8, 3), reported(100, 8, 4), allOut(100, 9)});
  EXPECT_EQ(mixed.totalSets, 3);
  EXPECT_EQ(mixed.hardSets, 2);
  ASSERT_TRUE(mixed.averageRIR);
  EXPECT_DOUBLE_EQ(*mixed.averageRIR, 7.0 / 3.0);

  EffortSummary partly = EffortAnalyzer::summary({reported(100, 8, 5), unreported(100, 8)});
  EXPECT_EQ(partly, (EffortSummary{2, 1, 5.0}));

  EffortSummary empty = EffortAnalyzer::summary({});
  EXPECT_EQ(empty, (EffortSummary{0, 0, std::nullopt}));
  EXPECT_EQ(EffortAnalyzer::hardShare(empty), 0);
  EXPECT_EQ(EffortAnalyzer::verdict(empty), EffortVerdict::none);
}

TEST(EffortAnalyzer, VerdictFollowsTheHardShare) {
  struct Case {
    int total;
    int hard;
    EffortVerdict verdict;
  };
  const Case cases[] = {
      {20, 20, EffortVerdict::hard},  {20, 17, EffortVerdict::hard},
      {20, 16, EffortVerdict::mixed}, {20, 12, EffortVerdict::mixed},
      {20, 11, EffortVerdict::tooEasy}, {5, 0, EffortVerdict::tooEasy},
      {0, 0, EffortVerdict::none},    {-1, 0, EffortVerdict::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hard) + " of " + std::to_string(c.total));
    EXPECT_EQ(EffortAnalyzer::verdict(EffortSummary{c.total, c.hard, std::nullopt}), c.verdict);
  }
  EXPECT_DOUBLE_EQ(EffortAnalyzer::hardShare(EffortSummary{20, 17, std::nullopt}), 0.85);
}

TEST(EffortAnalyzer, CalibrationPredictsTheAllOutSetFromTheFirst) {
  // 100 × 8 at 2 in reserve, then sets until an all-out 100 × 9 at position i: the prediction
  // takes off round(0.75 × i) reps for fatigue.
  auto log = [](std::vector<LoggedSet> sets) { return ExerciseLog{Date(0), std::move(sets), SessionPhase::normal()}; };
  struct Case {
    const char* name;
    ExerciseLog log;
    std::optional<CalibrationCheck> check;
  };
  const Case cases[] = {
      {"fourth set (i = 3, minus 2)",
       log({reported(100, 8, 2), reported(100, 8, 2), reported(100, 8, 1), allOut(100, 9)}),
       CalibrationCheck{8, 9}},
      {"fifth set (i = 4, minus 3)",
       log({reported(100, 8, 2), reported(100, 8, 2), reported(100, 8, 1), reported(100, 7, 1), allOut(100, 9)}),
       CalibrationCheck{7, 9}},
      {"third set (i = 2, round(1.5) = 2)",
       log({reported(100, 8, 2), reported(100, 8, 2), allOut(100, 6)}), CalibrationCheck{8, 6}},
      {"the last all-out set counts",
       log({reported(100, 8, 2), allOut(100, 10), allOut(100, 7)}), CalibrationCheck{8, 7}},
      {"a weight within 0.01 kg is the same",
       log({reported(100, 8, 2), allOut(100.005, 9)}), CalibrationCheck{9, 9}},
      {"a prediction below 1 is raised to 1",
       log({reported(60, 1, 0), reported(60, 1, 0), reported(60, 1, 0), reported(60, 1, 0), allOut(60, 2)}),
       CalibrationCheck{1, 2}},
      {"heavier all-out set", log({reported(100, 8, 2), allOut(102.5, 6)}), std::nullopt},
      {"only the first set all out", log({allOut(100, 9), reported(100, 8, 2)}), std::nullopt},
      {"first set without a reserve", log({unreported(100, 8), allOut(100, 9)}), std::nullopt},
      {"no all-out set", log({reported(100, 8, 2), reported(100, 8, 2)}), std::nullopt},
      {"no sets", log({}), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EffortAnalyzer::calibration(c.log), c.check);
  }
}

TEST(EffortAnalyzer, CalibrationMessageSaysWhichWayTheReportsWereOff) {
  struct Case {
    CalibrationCheck check;
    bool significant;
    const char* message;
  };
  const Case cases[] = {
      {{8, 9}, false, "You got 9 reps, right where your earlier sets predicted. Your effort ratings are accurate."},
      {{8, 7}, false, "You got 7 reps, right where your earlier sets predicted. Your effort ratings are accurate."},
      {{8, 10}, true,
       "You got 10 reps. Your earlier sets suggested about 8. You have more in the tank than you "
       "report, so loads will rise faster."},
      {{8, 6}, true,
       "You got 6 reps. Your earlier sets suggested about 8. Your first sets are closer to failure "
       "than you report."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(c.check.isSignificant(), c.significant);
    EXPECT_EQ(EffortAnalyzer::calibrationMessage(c.check), c.message);
  }
  EXPECT_EQ((CalibrationCheck{8, 6}).difference(), -2);
}

TEST(EffortAnalyzer, BiasMovesTowardTheDifferenceWithinItsRange) {
  struct Case {
    int64_t difference;
    double previous;
    double bias;
  };
  const Case cases[] = {
      {3, 0, 1.2}, {5, 2, 3}, {-4, 0, -1}, {0, 1, 0.6}, {-1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.difference) + " after " + std::to_string(c.previous));
    EXPECT_DOUBLE_EQ(EffortAnalyzer::updatedBias(c.difference, c.previous), c.bias);
  }
}

TEST(EffortAnalyzer, VerdictTextsAndSummaryEqualityOfSignedZero) {
  for (EffortVerdict v : {EffortVerdict::none, EffortVerdict::tooEasy, EffortVerdict::mixed, EffortVerdict::hard}) {
    EXPECT_EQ(effortVerdictFromText(text(v)), v);
  }
  EXPECT_EQ(text(EffortVerdict::tooEasy), "tooEasy");
  EXPECT_FALSE(effortVerdictFromText("Hard"));
  EXPECT_FALSE(effortVerdictFromText(""));

  EffortSummary zero{2, 2, 0.0};
  EffortSummary negativeZero{2, 2, -0.0};
  EXPECT_EQ(zero, negativeZero);
  EXPECT_EQ(std::hash<EffortSummary>{}(zero), std::hash<EffortSummary>{}(negativeZero));
  EXPECT_NE(zero, (EffortSummary{2, 2, std::nullopt}));
}

}  // namespace
}  // namespace kova
