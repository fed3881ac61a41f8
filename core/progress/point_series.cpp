#include "core/progress/point_series.h"

#include <algorithm>
#include <cmath>

namespace kova::ProgressBoard {
namespace {

std::vector<double> valuesOf(const std::vector<MetricPoint>& points) {
  std::vector<double> values;
  values.reserve(points.size());
  for (const MetricPoint& p : points) values.push_back(p.value);
  return values;
}

}  // namespace

std::optional<double> mean(const std::vector<MetricPoint>& points) { return meanOfValues(valuesOf(points)); }

std::optional<double> meanOfValues(std::span<const double> values) {
  if (values.empty()) return std::nullopt;
  double sum = 0;
  for (double v : values) sum += v;
  return sum / static_cast<double>(values.size());
}

double movingMean(std::span<const double> values, std::size_t j, std::size_t n) {
  n = std::max<std::size_t>(n, 1);
  // Each window is summed afresh in order, so every value is the plain mean of its points.
  const std::size_t from = j + 1 >= n ? j + 1 - n : 0;
  return *meanOfValues(values.subspan(from, j - from + 1));
}

std::vector<MetricPoint> movingAverage(const std::vector<MetricPoint>& points, std::size_t n) {
  const std::vector<double> values = valuesOf(points);
  std::vector<MetricPoint> out;
  out.reserve(points.size());
  for (std::size_t j = 0; j < points.size(); ++j) {
    MetricPoint p;
    p.date = points[j].date;
    p.value = movingMean(values, j, n);
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<std::size_t> thinnedIndices(std::size_t n, std::size_t count) {
  std::vector<std::size_t> out;
  if (count < 2 || count >= n) {
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) out[i] = i;
    return out;
  }
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    double at = std::round(static_cast<double>(i) * static_cast<double>(n - 1) /
                           static_cast<double>(count - 1));
    out.push_back(std::min(static_cast<std::size_t>(at), n - 1));
  }
  return out;
}

std::vector<MetricPoint> thin(const std::vector<MetricPoint>& points, std::size_t count) {
  if (count < 2 || count >= points.size()) return points;
  std::vector<MetricPoint> out;
  out.reserve(count);
  for (std::size_t index : thinnedIndices(points.size(), count)) out.push_back(points[index]);
  return out;
}

}  // namespace kova::ProgressBoard
