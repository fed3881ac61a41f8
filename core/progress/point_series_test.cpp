#include "core/progress/point_series.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

using ProgressBoard::mean;
using ProgressBoard::movingAverage;
using ProgressBoard::thin;

// Points dated 0, 1, 2 … with the given values, labelled so that texts can be followed.
std::vector<MetricPoint> series(const std::vector<double>& values) {
  std::vector<MetricPoint> out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    out.push_back({Date(static_cast<double>(i)), values[i], "L" + std::to_string(i), "d", "n"});
  }
  return out;
}

TEST(PointSeriesTest, MeanIsTheOrderedSumOverTheCount) {
  EXPECT_EQ(mean({}), std::nullopt);
  EXPECT_EQ(mean(series({1, 2, 6})), 3);
}

TEST(PointSeriesTest, MovingAverageTakesThePointAndUpToNMinusOneBefore) {
  std::vector<double> values{0, 1, 4, 9, 16, 25, 36, 49, 64, 81};
  std::vector<MetricPoint> smooth = movingAverage(series(values), 7);
  ASSERT_EQ(smooth.size(), 10u);
  EXPECT_EQ(smooth[0].value, 0);
  EXPECT_EQ(smooth[3].value, (0 + 1 + 4 + 9) / 4.0);
  EXPECT_EQ(smooth[9].value, (9 + 16 + 25 + 36 + 49 + 64 + 81) / 7.0);
  for (std::size_t i = 0; i < smooth.size(); ++i) {
    EXPECT_EQ(smooth[i].date, Date(static_cast<double>(i)));
    EXPECT_EQ(smooth[i].label, "");
    EXPECT_EQ(smooth[i].labelDetail, "");
    EXPECT_EQ(smooth[i].note, "");
  }
  EXPECT_TRUE(movingAverage({}, 7).empty());
  EXPECT_EQ(movingAverage(series({3, 5}), 1)[1].value, 5);
}

TEST(PointSeriesTest, ThinningKeepsBothEndsAndRoundedEvenPositions) {
  std::vector<double> values;
  for (int i = 0; i < 365; ++i) values.push_back(i);
  std::vector<MetricPoint> all = series(values);
  std::vector<MetricPoint> thinned = thin(all, 180);
  ASSERT_EQ(thinned.size(), 180u);
  // i × 364 / 179, rounded: 0, 2, 4, …, 179, 181, …, 364.
  const std::pair<std::size_t, double> kept[] = {
      {0, 0}, {1, 2}, {2, 4}, {88, 179}, {89, 181}, {178, 362}, {179, 364}};
  for (auto [i, index] : kept) EXPECT_EQ(thinned[i].value, index) << i;
  EXPECT_EQ(thinned[89].label, "L181");  // the points keep their texts
  for (std::size_t i = 1; i < thinned.size(); ++i) EXPECT_LT(thinned[i - 1].date, thinned[i].date);

  std::vector<MetricPoint> exactly = series(std::vector<double>(180, 1.0));
  EXPECT_EQ(thin(exactly, 180), exactly);
  EXPECT_EQ(thin(all, 1), all);
  EXPECT_EQ(thin(all, 0), all);
  EXPECT_EQ(thin(all, 400), all);
  std::vector<MetricPoint> two = thin(series({5, 6, 7}), 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0].value, 5);
  EXPECT_EQ(two[1].value, 7);
}

}  // namespace
}  // namespace kova
