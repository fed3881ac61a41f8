/*
 * Checks the text functions of the board against tables of inputs and expected strings, from
 * single numbers up to the change between two values. The rows sit on the edges where a result
 * switches: halves, the band that reads as no change, the ratio limit and non-finite values. A
 * change to a rounding or a threshold should therefore show up as a failing row here. The tables
 * hold literal texts, while the first test also compares two ways of writing the same number.
 */
#include "core/progress/board_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/base/numbers.h"

namespace kova {
namespace {

using ProgressBoard::changeText;
using ProgressBoard::countText;
using ProgressBoard::fixedText;
using ProgressBoard::percentText;

TEST(FixedTextTest, WritesWhatPrintfWritesForEveryPrecision) {
  const double inf = std::numeric_limits<double>::infinity();
  // Picked for sign, size and ties. The largest double has 309 digits before the point, so at
  // precision 20 it needs 330 characters of the buffer in fixedText. The infinities and NaN go to
  // printf inside fixedText as well, so their rows check that the branch is taken.
  const double values[] = {0.0, -0.0, 12.25, 0.05, 0.15, -0.05, 2.5, 1e-7, 123456789.125,
                           1e22, -1e300, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::denorm_min(), inf, -inf,
                           std::numeric_limits<double>::quiet_NaN()};
  for (int precision : {0, 1, 2, 5, 20}) {
    for (double v : values) {
      EXPECT_EQ(fixedText(v, precision), kova::format("%.*f", precision, v)) << v << " " << precision;
    }
  }
  // The loop would pass if both writers changed together, so one text is fixed here. 12.25 is
  // exact in binary, hence a true tie, and goes to the even digit; rounding half away would give
  // 12.3.
  EXPECT_EQ(fixedText(12.25, 1), "12.2");
  EXPECT_EQ(fixedText(1.0 / 3, 21), kova::format("%.21f", 1.0 / 3));  // beyond the limit, by printf
}

TEST(MetricUnitFormatTest, ValueTextsOfEachUnit) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    MetricUnit unit;
    double value;
    const char* text;
  };
  // 62.25 and 80.25 both end in an exact half of a tenth, yet strength gives 62.3 and kilograms
  // 80.2: strength rounds half away before writing, while kilograms leaves the tie to fixedText.
  // The two must not be merged into one rounding.
  const Case cases[] = {
      {MetricUnit::strength, 102.46, "102.5 kg max"},
      {MetricUnit::strength, 100, "100 kg max"},
      {MetricUnit::strength, 102.44, "102.4 kg max"},
      {MetricUnit::strength, 62.25, "62.3 kg max"},  // tenths round half away, then formatNumber
      {MetricUnit::hours, 7.5, "7.5 h"},
      {MetricUnit::hours, 12.25, "12.2 h"},  // printf's own rounding of the stored double
      {MetricUnit::hours, 0, "0.0 h"},
      {MetricUnit::cards, 1, "1 card"},
      {MetricUnit::cards, 1.4, "1 card"},
      {MetricUnit::cards, 0.5, "1 card"},
      {MetricUnit::cards, 0, "0 cards"},
      {MetricUnit::cards, 12, "12 cards"},
      {MetricUnit::cards, 1.5, "2 cards"},
      {MetricUnit::kilograms, 80.25, "80.2 kg"},
      {MetricUnit::kilograms, 78, "78.0 kg"},
      {MetricUnit::grams, 2.5, "3 g"},
      {MetricUnit::grams, -2.5, "-3 g"},
      {MetricUnit::grams, 0.4, "0 g"},
      {MetricUnit::calories, 2150, "2,150 kcal"},
      {MetricUnit::calories, 999.5, "1,000 kcal"},
      {MetricUnit::points, 85, "85.0 pts"},
      {MetricUnit::clock, 12.5, "13 min"},
      {MetricUnit::clock, -12.5, "-13 min"},
      // Values no real figure reaches go through the checked conversion.
      {MetricUnit::grams, 1e20, "100000000000000000000 g"},
      {MetricUnit::cards, std::nan(""), "nan cards"},
      {MetricUnit::clock, -inf, "-inf min"},
      {MetricUnit::strength, inf, "inf kg max"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format(c.unit, c.value), c.text) << text(c.unit) << " " << c.value;
  }
}

TEST(PercentTextTest, ArrowsAndTheDeadBand) {
  struct Case {
    double percent;
    const char* text;
  };
  // 0.05 is the first magnitude outside the band, and its stored double lies just above the
  // decimal, so it prints as 0.1. Both signs are tried on the inside, and NaN must read as no
  // change.
  const Case cases[] = {
      {0.04, "0.0%"},       {-0.04, "0.0%"},      {0, "0.0%"},
      {0.05, "\u25B2 0.1%"}, {12.34, "\u25B2 12.3%"}, {12.5, "\u25B2 12.5%"},
      {12.25, "\u25B2 12.2%"}, {-3, "\u25BC 3.0%"},  {std::nan(""), "0.0%"},
  };
  for (const Case& c : cases) EXPECT_EQ(percentText(c.percent), c.text) << c.percent;
}

TEST(ChangeTextTest, RulesOfEachUnit) {
  struct Case {
    MetricUnit unit;
    double previous;
    double current;
    const char* change;
    const char* amount;
    double score;
    bool up;
  };
  // Text, amount, score and flag are expected separately because they can disagree. Grams from 100
  // to 100.4 give an amount of "0 g" but a score of 0.4 that counts as up. Kilograms and calories
  // rise without being up. The fractions are exact scores: 78 to 80 is 2 / 78 * 100, or 200 / 78.
  // The clock rows 0.5 either side of -1350 both round to one minute, but only the positive one is
  // up.
  const Case cases[] = {
      {MetricUnit::hours, 2, 3, "\u25B2 50.0%", "\u25B2 1.0 h", 50, true},
      {MetricUnit::hours, 0, 3, "New", "\u25B2 3.0 h", 100, true},
      {MetricUnit::hours, 0, 0, "0.0%", "0.0 h", 0, false},
      {MetricUnit::hours, 1, 11, "New", "\u25B2 10.0 h", 100, true},    // a ratio above 10
      {MetricUnit::hours, 1, 10, "\u25B2 900.0%", "\u25B2 9.0 h", 900, true},  // ratio 10 itself
      {MetricUnit::hours, -1, 2, "New", "\u25B2 3.0 h", 100, true},     // previous below 0
      {MetricUnit::hours, 0, -2, "0.0%", "\u25BC 2.0 h", 0, false},
      {MetricUnit::hours, 2, 2.04, "\u25B2 2.0%", "0.0 h", 2, true},    // amount reads as 0
      {MetricUnit::hours, 2, 1.96, "\u25BC 2.0%", "0.0 h", -2, false},
      {MetricUnit::kilograms, 80, 78, "\u25BC 2.5%", "\u25BC 2.0 kg", -2.5, false},
      {MetricUnit::kilograms, 78, 80, "\u25B2 2.6%", "\u25B2 2.0 kg", 200.0 / 78, false},
      {MetricUnit::calories, 2000, 1950, "\u25BC 2.5%", "\u25BC 50 kcal", -2.5, false},
      {MetricUnit::calories, 1950, 2000, "\u25B2 2.6%", "\u25B2 50 kcal", 500.0 / 195, false},
      {MetricUnit::grams, 100, 100.4, "\u25B2 0.4%", "0 g", 0.4, true},
      {MetricUnit::grams, 100, 100.5, "\u25B2 0.5%", "\u25B2 1 g", 0.5, true},
      {MetricUnit::cards, 10, 9, "\u25BC 10.0%", "\u25BC 1 card", -10, false},
      {MetricUnit::strength, 100, 102.5, "\u25B2 2.5%", "\u25B2 2.5 kg max", 2.5, true},
      {MetricUnit::points, 0, 0, "New", "0.0 pts", 0, false},
      {MetricUnit::points, 80, 88, "\u25B2 10.0%", "\u25B2 8.0 pts", 8, true},
      {MetricUnit::points, 1, 50, "\u25B2 4900.0%", "\u25B2 49.0 pts", 49, true},  // no limit
      {MetricUnit::points, 0, -5, "New", "\u25BC 5.0 pts", -5, false},
      {MetricUnit::clock, -1380, -1350, "\u25B2 30 min earlier", "\u25B2 30 min earlier", 30, true},
      {MetricUnit::clock, -1350, -1350.4, "No change", "No change", -0.4, false},
      {MetricUnit::clock, -1350, -1360, "\u25BC 10 min later", "\u25BC 10 min later", -10, false},
      {MetricUnit::clock, -1350, -1349.5, "\u25B2 1 min earlier", "\u25B2 1 min earlier", 0.5, true},
      {MetricUnit::clock, -1350, -1350.5, "\u25BC 1 min later", "\u25BC 1 min later", -0.5, false},
  };
  for (const Case& c : cases) {
    MetricChange got = changeText(c.unit, c.previous, c.current);
    // Several rows share a unit and the checks below print only results, so the trace adds the
    // inputs to a failure. It lasts until the end of the loop body.
    SCOPED_TRACE(std::string(text(c.unit)) + " " + std::to_string(c.previous) + " → " +
                 std::to_string(c.current));
    EXPECT_EQ(got.change, c.change);
    EXPECT_EQ(got.changeAmount, c.amount);
    // Scores come from a division and a subtraction, so (102.5 / 100 - 1) * 100 need not equal 2.5
    // to the last bit.
    EXPECT_NEAR(got.score, c.score, 1e-9);
    EXPECT_EQ(got.up, c.up);
  }
}

TEST(CountTextTest, RoundsHalvesAwayAndAppendsTheSuffixAsItIs) {
  EXPECT_EQ(countText(12, " cards"), "12 cards");
  EXPECT_EQ(countText(84.5, "%"), "85%");  // a "%" suffix is text, not a format
  // These two rows sit on either side of the rounding edge below zero: -0.5 goes away from zero to
  // -1, while -0.4 becomes a zero that must carry no minus sign.
  EXPECT_EQ(countText(-0.5, " g"), "-1 g");
  EXPECT_EQ(countText(-0.4, " g"), "0 g");
  EXPECT_EQ(countText(1, "%d%s"), "1%d%s");
  EXPECT_EQ(countText(std::numeric_limits<double>::infinity(), " g"), "inf g");
}

}  // namespace
}  // namespace kova
