#include "core/training/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kova {
namespace {

TEST(FormatNumber, RoundsToTwoDecimalsAndDropsOneTrailingZero) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {100, "100"},       {62.5, "62.5"},    {2.25, "2.25"},   {0.333, "0.33"},
      {2.999, "3"},       {0.125, "0.13"},   {-2.5, "-2.5"},   {-0.004, "0"},
      {1.255, "1.25"},    {82.499, "82.5"},  {82.0, "82"},     {-20, "-20"},
      {82.25, "82.25"},   {0.5, "0.5"},      {-0.125, "-0.13"}, {0.0, "0"},
      {-0.0, "0"},        {1000.5, "1000.5"}, {0.005, "0.01"},  {0.1, "0.1"},
      {1234567.891, "1234567.89"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
  }
}

TEST(FormatNumber, ValuesNoFigureReachesStillGiveAText) {
  EXPECT_EQ(formatNumber(1e20), "100000000000000000000");
  EXPECT_EQ(formatNumber(-1e19), "-10000000000000000000");
  EXPECT_EQ(formatNumber(9007199254740993.0), "9007199254740992");
  EXPECT_EQ(formatNumber(1e300).substr(0, 4), "1000");
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(formatNumber(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(formatNumber(std::numeric_limits<double>::quiet_NaN()), "nan");
}

// The rounding steps apply to every magnitude whose × 100 is finite, even where every double is
// whole; only beyond that is the value written as it stands.
TEST(FormatNumber, LargeMagnitudesGoThroughTheSameSteps) {
  EXPECT_EQ(formatNumber(6908798567879349.0), "6908798567879348");
  EXPECT_EQ(formatNumber(-6908798567879349.0), "-6908798567879348");
  EXPECT_EQ(formatNumber(4503599627370497.0), "4503599627370497");
  // × 100 overflows: all 309 digits of the largest double, unchanged.
  const std::string largest = formatNumber(std::numeric_limits<double>::max());
  EXPECT_EQ(largest.size(), 309u);
  EXPECT_EQ(largest.substr(0, 17), "17976931348623157");
}

}  // namespace
}  // namespace kova
