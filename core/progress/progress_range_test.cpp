#include "core/progress/progress_range.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

namespace kova {
namespace {

TEST(ProgressRangeTest, EachRangeHasItsRawValueLabelTitleAndDays) {
  struct Case {
    ProgressRange range;
    int raw;
    const char* label;
    const char* title;
    std::optional<int> days;
  };
  const Case cases[] = {
      {ProgressRange::week, 0, "1W", "last week", 7},
      {ProgressRange::twoWeeks, 1, "2W", "last 2 weeks", 14},
      {ProgressRange::month, 2, "1M", "last month", 30},
      {ProgressRange::threeMonths, 3, "3M", "last 3 months", 91},
      {ProgressRange::year, 4, "1Y", "last year", 365},
      {ProgressRange::max, 5, "Max", "all time", std::nullopt},
  };
  ASSERT_EQ(allProgressRanges().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(allProgressRanges()[i], c.range) << c.label;
    EXPECT_EQ(rawValue(c.range), c.raw) << c.label;
    EXPECT_EQ(progressRangeFromRaw(c.raw), c.range) << c.label;
    EXPECT_EQ(label(c.range), c.label);
    EXPECT_EQ(title(c.range), c.title) << c.label;
    EXPECT_EQ(days(c.range), c.days) << c.label;
  }
}

TEST(ProgressRangeTest, OnlyZeroToFiveAreRanges) {
  for (int64_t raw : std::initializer_list<int64_t>{-1, 6, 100, INT64_MIN, INT64_MAX}) {
    EXPECT_EQ(progressRangeFromRaw(raw), std::nullopt) << raw;
  }
}

}  // namespace
}  // namespace kova
