#include "core/progress/metric.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

Metric strengthTile(std::optional<double> baseline) {
  Metric m;
  m.id = "lift.bench";
  m.unit = MetricUnit::strength;
  m.change = "\u25B2 10.0%";
  m.changeAmount = "\u25B2 10 kg max";
  m.baseline = baseline;
  return m;
}

TEST(MetricTest, DisplayedChangeSwitchesBetweenPercentAndAmount) {
  Metric m = strengthTile(100);
  EXPECT_EQ(m.displayedChange(true), "\u25B2 10.0%");
  EXPECT_EQ(m.displayedChange(false), "\u25B2 10 kg max");
}

TEST(MetricTest, ChangeAtMeasuresASelectedPointAgainstTheBaseline) {
  MetricPoint point{Date(0), 110, "110", "", ""};
  EXPECT_EQ(strengthTile(std::nullopt).changeAt(point, true), std::nullopt);
  Metric m = strengthTile(100);
  EXPECT_EQ(m.changeAt(point, true), (std::pair<std::string, bool>{"\u25B2 10.0%", true}));
  EXPECT_EQ(m.changeAt(point, false), (std::pair<std::string, bool>{"\u25B2 10 kg max", true}));

  // A clock tile keeps negated minutes in baseline and points alike: 22:30 after 23:00 is
  // earlier, with no further sign change.
  Metric bedtime;
  bedtime.unit = MetricUnit::clock;
  bedtime.baseline = -1380;
  MetricPoint earlier{Date(0), -1350, "22:30", "", ""};
  EXPECT_EQ(bedtime.changeAt(earlier, false),
            (std::pair<std::string, bool>{"\u25B2 30 min earlier", true}));
}

TEST(MetricTest, EqualityComparesEveryField) {
  Metric a = strengthTile(100);
  Metric b = a;
  EXPECT_EQ(a, b);
  b.baseline = std::nullopt;
  EXPECT_NE(a, b);
  b = a;
  b.points.push_back({Date(1), 1, "", "", "Best set"});
  EXPECT_NE(a, b);
  b = a;
  b.headlineDetail = "\u00D7 8";
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace kova
