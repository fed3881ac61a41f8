// A point in time.
//
// `Date` counts seconds since the reference moment 2001-01-01T00:00:00Z as a double, which is
// also its JSON form everywhere in the system. It is a plain value: comparisons, adding and
// subtracting a duration in seconds, and the difference of two dates in seconds. It knows
// nothing of calendars or time zones; `Calendar` turns dates into days and clock times.
#pragma once

#include <chrono>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace kova {

struct Date {
  // Seconds between the Unix epoch and the reference moment.
  static constexpr double unixOffset = 978307200.0;

  double sinceReference = 0;  // seconds since 2001-01-01T00:00:00Z

  constexpr Date() = default;
  constexpr explicit Date(double secondsSinceReference) : sinceReference(secondsSinceReference) {}

  // The same moment in seconds since the Unix epoch, and back. (Not `unix()`: under GNU
  // extensions `unix` is a predefined macro.)
  static constexpr Date fromUnix(double unixSeconds) { return Date(unixSeconds - unixOffset); }
  constexpr double sinceUnixEpoch() const { return sinceReference + unixOffset; }

  // Conversions to and from the system clock (microsecond precision is kept). The system clock
  // spans only about 1678 … 2262; `toSystem` holds later or earlier moments at its ends and
  // reads a NaN as the reference moment.
  static Date fromSystem(std::chrono::system_clock::time_point t);
  std::chrono::system_clock::time_point toSystem() const;
  // The current wall-clock time. Rules never call it: `now` comes from their caller.
  static Date now();

  // 4001-01-01T00:00:00Z and 0001-01-01T00:00:00Z: the far ends that stand for "never" in
  // orderings and wake-up times.
  static constexpr Date distantFuture() { return Date(63113904000.0); }
  static constexpr Date distantPast() { return Date(-63114076800.0); }

  friend constexpr Date operator+(Date d, double seconds) { return Date(d.sinceReference + seconds); }
  friend constexpr Date operator-(Date d, double seconds) { return Date(d.sinceReference - seconds); }
  friend constexpr double operator-(Date a, Date b) { return a.sinceReference - b.sinceReference; }
  Date& operator+=(double seconds) { sinceReference += seconds; return *this; }
  Date& operator-=(double seconds) { sinceReference -= seconds; return *this; }
  friend constexpr bool operator==(Date a, Date b) = default;
  friend constexpr auto operator<=>(Date a, Date b) { return a.sinceReference <=> b.sinceReference; }
};

// ISO 8601 internet date and time.
//
// `parseISO8601` reads "YYYY-MM-DDTHH:MM:SS", an optional fraction of a second (".5", ".123456"),
// then "Z" or an offset "+HH:MM" / "-HH:MM" (also "+HHMM", up to 23:59). The "T" and "Z" are
// upper case. A text without a zone designator, with blanks, or with any field out of range
// (years 0001 … 9999, a real calendar day, hour 00 … 23, second 00 … 59: no leap second) does
// not read. The fraction is kept.
std::optional<Date> parseISO8601(std::string_view text);

// "2026-12-17T09:00:00Z": UTC, whole seconds (the fraction is dropped, rounding toward the past).
// Moments beyond years 1 … 9999 are written as the nearest end of that range and a NaN as the
// reference moment, so the text always reads back.
std::string formatISO8601(Date date);

}  // namespace kova
