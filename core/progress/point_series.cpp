#include "core/progress/point_series.h"

#include <algorithm>
#include <cmath>

namespace kova::ProgressBoard {

std::optional<double> mean(const std::vector<MetricPoint>& points) {
  if (points.empty()) return std::nullopt;
  double sum = 0;
  for (const MetricPoint& p : points) sum += p.value;
  return sum / static_cast<double>(points.size());
}

std::vector<MetricPoint> movingAverage(const std::vector<MetricPoint>& points, std::size_t n) {
  n = std::max<std::size_t>(n, 1);
  std::vector<MetricPoint> out;
  out.reserve(points.size());
  for (std::size_t j = 0; j < points.size(); ++j) {
    // Each window is summed afresh in order, so every value is the plain mean of its points.
    std::size_t from = j + 1 >= n ? j + 1 - n : 0;
    double sum = 0;
    for (std::size_t i = from; i <= j; ++i) sum += points[i].value;
    MetricPoint p;
    p.date = points[j].date;
    p.value = sum / static_cast<double>(j - from + 1);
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
