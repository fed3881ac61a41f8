// A day-by-day series as the board reads it: one number per day, the days as day numbers in a
// sorted vector, and only the days of the span a tile can read.
//
// A day number counts calendar days from 1970-01-01 (negative before it). The days the board
// walks are calendar days of the years 1 … 9999, whose keys read "%04d-%02d-%02d"; so a key of
// exactly that form that names a real date has a number, and a key of any other form
// ("2026-3-7", "2026-02-31", "today") is never the key of a walked day. Such a key can still be
// a series' first key (the smallest key as text), which decides where the walks begin: a series
// keeps that key as text, whatever its form.
#pragma once

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/day_records.h"

namespace kova {

// Day key → that day's value; at most one value per day.
using DaySeries = std::map<std::string, double>;

namespace ProgressBoard {

// The number of the day the key names: none unless the key is exactly "YYYY-MM-DD" (years
// 0000 … 9999) of a date the calendar has.
std::optional<int> dayNumber(std::string_view key);
// The number of the day with these parts, which must form a real date.
int dayNumber(int year, int month, int day);

// The days from `first` to `last`, both included; by default every day.
struct DaySpan {
  int first = std::numeric_limits<int>::min();
  int last = std::numeric_limits<int>::max();

  bool contains(int day) const { return day >= first && day <= last; }
};

struct DayValue {
  int day = 0;  // day number
  double value = 0;

  bool operator==(const DayValue&) const = default;
};

// Picks out the keys that name days of a span, in a walk over many keys (the day keys of the
// meals or the focus sessions), and keeps the smallest of them as text. A key is first compared
// as text with the keys of the span's first and last days (for four-digit years, text order is
// day order), so that a key outside the span costs no number; a key equal to the one before it
// is taken as that one was; and a key of ten bytes is compared as two integers.
class SpanKeys {
 public:
  explicit SpanKeys(DaySpan span);

  // The number of the day the key names, when it has one and the day is in the span. The key's
  // text must outlive this object.
  std::optional<int> dayIn(std::string_view key);
  // The smallest key given so far, as text; none before the first.
  std::optional<std::string_view> smallest() const { return smallest_; }

 private:
  DaySpan span_;
  std::optional<std::string> from_, to_;  // none: no bound on that side
  std::optional<std::string_view> smallest_;
  std::optional<std::pair<std::string_view, std::optional<int>>> last_;
};

// A series read for a span of days.
struct DayValues {
  // The smallest key of all the series' entries, those outside the span included, as text;
  // none for a series without entries.
  std::optional<std::string> firstKey;
  // The entries of the days of the span that have a number, by day ascending, one per day.
  std::vector<DayValue> values;

  bool operator==(const DayValues&) const = default;

  // The whole series kept by key, every day that has a number.
  static DayValues of(const DaySeries& series);
};

// The day records whose keys can name a day of the span: those between the keys of its first
// and last days as text (for four-digit years, text order is day order).
std::pair<DayMap::const_iterator, DayMap::const_iterator> recordsIn(const DayMap& days, DaySpan span);

// The day records of a span whose keys name days, in key order, each with its day number:
// worked out once for the several series a section reads of the same records.
struct SpanRecords {
  const DayMap* days = nullptr;  // all the records
  std::vector<std::pair<int, DayMap::const_iterator>> inSpan;
};

SpanRecords spanRecords(const DayMap& days, DaySpan span);

// The series of one value of the day records: `valueOf(key, record)` gives a record's value or
// none. The first key is that of the first record with a value; the values are those of the
// span's records.
template <typename ValueOf>
DayValues recordValues(const SpanRecords& records, ValueOf valueOf) {
  DayValues out;
  for (const auto& [key, record] : *records.days) {
    if (valueOf(key, record)) {
      out.firstKey = key;
      break;
    }
  }
  if (!out.firstKey) return out;
  out.values.reserve(records.inSpan.size());
  for (const auto& [day, at] : records.inSpan) {
    if (std::optional<double> value = valueOf(at->first, at->second)) out.values.push_back({day, *value});
  }
  return out;
}

template <typename ValueOf>
DayValues recordValues(const DayMap& days, DaySpan span, ValueOf valueOf) {
  return recordValues(spanRecords(days, span), valueOf);
}

// The same values as a series kept by key, every record with a value.
template <typename ValueOf>
DaySeries recordSeries(const DayMap& days, ValueOf valueOf) {
  DaySeries series;
  for (const auto& [key, record] : days) {
    if (std::optional<double> value = valueOf(key, record)) series.emplace_hint(series.end(), key, *value);
  }
  return series;
}

// Values of days in any order (the order of the records they come from) summed per day: each
// day once, ascending, its values added in the given order to 0.
std::vector<DayValue> summedByDay(std::vector<DayValue> entries);

// The value of the day, or none, found by halving.
const double* valueOn(const std::vector<DayValue>& values, int day);

}  // namespace ProgressBoard
}  // namespace kova
