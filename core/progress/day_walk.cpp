/*
 * Makes a walk the first time its pair of moments is asked for and hands out the stored vector
 * after that; a std::map never moves its nodes, so references given out earlier survive later
 * insertions.
 */
#include "core/progress/day_walk.h"

#include <bit>
#include <optional>

#include "core/progress/day_values.h"

namespace kova::ProgressBoard {
namespace {

constexpr long long walkLimit = 20000;
constexpr double daySeconds = 86400;

}  // namespace

const std::vector<WalkedDay>& DayWalks::days(Date from, Date until) {
  const std::pair<uint64_t, uint64_t> key{std::bit_cast<uint64_t>(from.sinceReference),
                                          std::bit_cast<uint64_t>(until.sinceReference)};
  auto [found, added] = walks_.try_emplace(key);
  std::vector<WalkedDay>& walk = found->second;
  if (!added) return walk;
  Date day = from;
  for (long long visited = 0; visited < walkLimit && day <= until; ++visited) {
    const DateComponents c = calendar_.components(day);
    walk.push_back({day, dayNumber(c.year, c.month, c.day)});
    // A day at midnight is already the start of its day.
    const bool midnight = c.hour == 0 && c.minute == 0 && c.second == 0 && c.fraction == 0;
    // Stepping from the start of the day takes a walk begun at 15:30 to the next midnight, not to
    // 15:30 again.
    std::optional<Date> next = calendar_.addingDays(midnight ? day : calendar_.startOfDay(day), 1);
    day = next ? *next : day + daySeconds;
  }
  return walk;
}

}  // namespace kova::ProgressBoard
