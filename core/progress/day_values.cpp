#include "core/progress/day_values.h"

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>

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


// The first ten bytes of a text as two integers whose order is that of the bytes as text.
std::pair<uint64_t, uint16_t> tenBytes(std::string_view text) {
  uint64_t head = 0;
  uint16_t tail = 0;
  std::memcpy(&head, text.data(), sizeof head);
  std::memcpy(&tail, text.data() + sizeof head, sizeof tail);
  if constexpr (std::endian::native == std::endian::little) {
    head = __builtin_bswap64(head);
    tail = __builtin_bswap16(tail);
  }
  return {head, tail};
}

constexpr std::size_t keySize = 10;

// Whether `a` comes before `b` as text; day keys are compared without a call.
bool textBefore(std::string_view a, std::string_view b) {
  if (a.size() == keySize && b.size() == keySize) return tenBytes(a) < tenBytes(b);
  return a < b;
}

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.size() == keySize) return tenBytes(a) == tenBytes(b);
  return a == b;
}

bool isLeap(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The days of a month of a year.
int monthDays(int year, int month) {
  constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

// The count of days from 1970-01-01 to a real date of a year from 0 on (the civil calendar's
// count by eras of 400 years, as std::chrono counts them).
int daysFromCivil(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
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
  if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > monthDays(parts[0], parts[1])) {
    return std::nullopt;
  }
  return daysFromCivil(parts[0], parts[1], parts[2]);
}

int dayNumber(int year, int month, int day) {
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  return static_cast<int>(std::chrono::sys_days{date}.time_since_epoch().count());
}

SpanKeys::SpanKeys(DaySpan span) : span_(span) {
  if (span.first <= span.last) {
    from_ = keyOf(span.first);
    to_ = keyOf(span.last);
  }
}

std::optional<int> SpanKeys::dayIn(std::string_view key) {
  if (last_ && sameText(key, last_->first)) return last_->second;
  if (!smallest_ || textBefore(key, *smallest_)) smallest_ = key;
  std::optional<int> day;
  if (!(from_ && textBefore(key, *from_)) && !(to_ && textBefore(*to_, key))) {
    day = dayNumber(key);
    if (day && !span_.contains(*day)) day.reset();
  }
  last_.emplace(key, day);
  return day;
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

SpanRecords spanRecords(const DayMap& days, DaySpan span) {
  SpanRecords out{&days, {}};
  auto [from, to] = recordsIn(days, span);
  for (; from != to; ++from) {
    std::optional<int> day = dayNumber(from->first);
    if (day && span.contains(*day)) out.inSpan.emplace_back(*day, from);
  }
  return out;
}

std::vector<DayValue> summedByDay(std::vector<DayValue> entries) {
  // Entries mostly come in day order already; a list in order is its own stable sort.
  auto earlier = [](const DayValue& a, const DayValue& b) { return a.day < b.day; };
  if (!std::is_sorted(entries.begin(), entries.end(), earlier)) {
    std::stable_sort(entries.begin(), entries.end(), earlier);
  }
  std::vector<DayValue> out;
  out.reserve(entries.size());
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
