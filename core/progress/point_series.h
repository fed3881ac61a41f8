// Averaging, smoothing and thinning a tile's chart points.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "core/progress/metric.h"

namespace kova::ProgressBoard {

// The sum of the values, added in list order, divided by their number; none for an empty list.
std::optional<double> mean(const std::vector<MetricPoint>& points);

// A series of the same length: point j keeps the date of point j and takes the mean of the
// values of points max(0, j − n + 1) … j, with empty label, detail and note. An `n` below 1
// counts as 1.
std::vector<MetricPoint> movingAverage(const std::vector<MetricPoint>& points, std::size_t n);

// The same two over plain values in date order, for a caller that keeps no points: the mean of
// the values (none for none), and the value point j of `movingAverage` over `n` entries would
// have (j below the number of values).
std::optional<double> meanOfValues(std::span<const double> values);
double movingMean(std::span<const double> values, std::size_t j, std::size_t n);

// At most `count` points spread evenly: for i in 0 … count − 1 the point at index
// i × (N − 1) / (count − 1), rounded half away from zero, so the first and the last are kept and
// the points keep their order and texts. A `count` below 2, or of N or more, returns the series
// unchanged.
std::vector<MetricPoint> thin(const std::vector<MetricPoint>& points, std::size_t count);

// The indices `thin` keeps of a series of `n` points, in order: all of them for a `count` below
// 2 or of n or more. Lets a caller write texts only for the points that are kept.
std::vector<std::size_t> thinnedIndices(std::size_t n, std::size_t count);

}  // namespace kova::ProgressBoard
