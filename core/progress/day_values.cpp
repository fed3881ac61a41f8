#include "core/progress/day_values.h"

#include <chrono>

namespace kova::ProgressBoard {
namespace {

// The numbers of 0000-01-01 and 9999-12-31, the first and last days that have keys.
constexpr int firstKeyedDay = -719528;
constexpr int lastKeyedDay = 2932896;
static_assert(std::chrono::sys_days{std::chrono::year{0} / 1 / 1}.time_since_epoch().count() == firstKeyedDay);
static_assert(std::chrono::sys_days{std::chrono::year{9999} / 12 / 31}.time_since_epoch().count() == lastKeyedDay);

// The canonical key of a day number of the years 0 … 9999; none outside them.
std::optional<std::string> keyOf(int day) {
  if (day < firstKeyedDay || day > lastKeyedDay) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  const int year = static_cast<int>(date.year());
  std::string key(10, '-');
  auto digits = [&key](std::size_t at, unsigned value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10) {
      key[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
    }
  };
  digits(0, static_cast<unsigned>(year), 4);
  digits(5, static_cast<unsigned>(date.month()), 2);
  digits(8, static_cast<unsigned>(date.day()), 2);
  return key;
}

}  // namespace

std::optional<int> dayNumber(std::string_view key) {
  if (key.size() != 10 || key[4] != '-' || key[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  constexpr std::size_t from[3] = {0, 5, 8};
  constexpr std::size_t to[3] = {4, 7, 10};
  for (int p = 0; p < 3; ++p) {
    for (std::size_t i = from[p]; i < to[p]; ++i) {
      if (key[i] < '0' || key[i] > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (key[i] - '0');
    }
  }
  const std::chrono::year_month_day date{std::chrono::year{parts[0]},
                                         std::chrono::month{static_cast<unsigned>(parts[1])},
                                         std::chrono::day{static_cast<unsigned>(parts[2])}};
  if (!date.ok()) return std::nullopt;
  return static_cast<int>(std::chrono::sys_days{date}.time_since_epoch().count());
}

int dayNumber(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int>(std::chrono::sys_days{date}.time_since_epoch().count());
}

DayValues DayValues::of(const DaySeries& series) {
  DayValues out;
  if (series.empty()) return out;
  out.firstKey = series.begin()->first;
  out.values.reserve(series.size());
  for (const auto& [key, value] : series) {
    if (std::optional<int> day = dayNumber(key)) out.values.push_back({*day, value});
  }
  return out;
}

std::pair<DayMap::const_iterator, DayMap::const_iterator> recordsIn(const DayMap& days, DaySpan span) {
  // A span reaching beyond the four-digit years takes every record on that side; the days of
  // the span that have keys still lie within the range taken.
  auto from = days.begin();
  auto to = days.end();
  if (span.first > span.last) return {days.end(), days.end()};
  if (std::optional<std::string> key = keyOf(span.first)) from = days.lower_bound(*key);
  if (std::optional<std::string> key = keyOf(span.last)) to = days.upper_bound(*key);
  return {from, to};
}

std::vector<DayValue> summedByDay(std::vector<DayValue> entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const DayValue& a, const DayValue& b) { return a.day < b.day; });
  std::vector<DayValue> out;
  for (const DayValue& e : entries) {
    if (out.empty() || out.back().day != e.day) out.push_back({e.day, 0});
    out.back().value += e.value;
  }
  return out;
}

const double* valueOn(const std::vector<DayValue>& values, int day) {
  auto found = std::lower_bound(values.begin(), values.end(), day,
                                [](const DayValue& v, int d) { return v.day < d; });
  return found != values.end() && found->day == day ? &found->value : nullptr;
}

}  // namespace kova::ProgressBoard
