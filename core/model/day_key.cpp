#include "core/model/day_key.h"

#include <limits>
#include <vector>

#include "core/base/numbers.h"

namespace kova::DayKey {

std::string key(Date moment, const Calendar& calendar) {
  // "%04d-%02d-%02d", written without formatted printing: walks over years of days ask for it
  // once a day.
  DateComponents c = calendar.components(moment);
  std::string out;
  appendPadded(out, c.year, 4);
  out += '-';
  appendPadded(out, c.month, 2);
  out += '-';
  appendPadded(out, c.day, 2);
  return out;
}

std::optional<Date> date(std::string_view text, const Calendar& calendar) {
  std::vector<int64_t> numbers;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('-', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view piece = text.substr(start, end - start);
    if (!piece.empty()) {
      if (auto n = parseInt64(piece)) numbers.push_back(*n);
    }
    start = end + 1;
  }
  if (numbers.size() != 3) return std::nullopt;
  for (int64_t n : numbers) {
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return calendar.date(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]),
                       static_cast<int>(numbers[2]));
}

Date adding(int64_t days, Date moment, const Calendar& calendar) {
  if (auto moved = calendar.addingDays(calendar.startOfDay(moment), days)) return *moved;
  return moment + static_cast<double>(days) * 86400.0;
}

}  // namespace kova::DayKey
