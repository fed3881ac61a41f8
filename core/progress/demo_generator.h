// The seeded generator the sample document draws all its variation from.
//
// One 64-bit state runs through the whole build of a sample, the day filler of the model
// (`DayRecord::fillDemo`) included, which advances the same state by reference in the same way.
// Since every value is drawn from it in a fixed order, the same arguments always give the same
// sample; the order of the draws is therefore part of what the sample is.
#pragma once

#include <cstdint>

namespace kova::DemoData {

// The state a sample starts from.
inline constexpr uint64_t seed = 20261218;

// One draw: the state advances first (state × 6364136223846793005 + 1442695040888963407,
// modulo 2^64: the multiplier and increment of Knuth's MMIX generator), then its bits 33 and up,
// modulo 100000, give a value 0 … 0.99999 in steps of 0.00001. From `seed` the first three draws
// are 0.31398, 0.73377 and 0.4071.
inline double draw(uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return static_cast<double>((state >> 33) % 100000) / 100000.0;
}

}  // namespace kova::DemoData
