// Reading deep work from a Notion database.
//
// Users who log deep work in a Notion database can have it read into the app. This builds the
// JSON body of one page of the database query (newest rows first, 100 at a time, created on or
// after a moment or with a manual start on or after it), reads Notion's answer into deep-work
// sessions with the cursor of the next page, and sums the minutes per day. It sends nothing and
// stores nothing: the app posts each body to the query of the database the settings name
// (`Settings::notionDatabaseID`), hands the answer bytes to `parsePage`, and asks for the next
// page with `nextCursor` until a page has none. The names of the properties read come from
// `Fields`, so a database with other column names can be read as well.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/base/json.h"

namespace kova {

// One row read from Notion: when the work began and how long it ran.
struct DeepWorkSession {
  Date start;
  double minutes = 0;      // above 0, at most 960
  bool isRunning = false;  // no end yet: counted up to now (or by its formula)

  bool operator==(const DeepWorkSession&) const = default;
};

namespace NotionDeepWork {

// The names of the database properties read; a new value holds the defaults.
struct Fields {
  std::string start = "Start";                 // created time: when the row was created
  std::string manualStart = "Start (manual)";  // date: a start entered by hand
  std::string end = "End";                     // date: when the work ended
  std::string minutes = "Minutes (manual)";    // number: minutes entered by hand
  std::string hours = "Hours (manual)";        // number: hours entered by hand
  std::string formula = "Minutes Focused";     // formula whose number is the row's minutes

  bool operator==(const Fields&) const = default;
};

// One page of the answer: its sessions in row order and the cursor of the next page.
struct Page {
  std::vector<DeepWorkSession> sessions;
  std::optional<std::string> nextCursor;

  bool operator==(const Page&) const = default;
};

// An answer that is JSON but not a page of rows.
class ParseError : public std::runtime_error {
 public:
  explicit ParseError(const std::string& message) : std::runtime_error(message) {}
  std::string message() const { return what(); }
  friend bool operator==(const ParseError& a, const ParseError& b) { return a.message() == b.message(); }
};

// A row without an end counts only while it has run at most this long.
inline constexpr double longestRunningHours = 12.0;
// No row counts more than this.
inline constexpr double longestSessionHours = 16.0;

// The compact JSON body of one query page: "page_size" 100, a "filter" of rows created on or
// after `since` or whose manual start is on or after it (`since` in UTC, whole seconds), "sorts"
// newest created first, and "start_cursor" only when a cursor is given. None when the body
// cannot be written.
std::optional<std::string> queryBody(Date since, const std::optional<std::string>& cursor, const Fields& fields = {});

// Reads one answer. Bytes that are not JSON throw the JSON reader's `DecodeError`; an answer
// that is not an object, an error object (its "message", else "Notion reported an error."), or
// one without a "results" list of objects throws `ParseError`. Rows that give no session are
// skipped. The next cursor is "next_cursor" when "has_more" is true and it is a text.
Page parsePage(std::string_view bytes, Date now, const Fields& fields, const Calendar& calendar);

// One row as a session: the first of the formula, the manual minutes and the manual hours that
// is above 0 gives the minutes (at most 960); else the span from the start (the manual start,
// else the creation time) to the end, or to `now` for a row without an end that has run at
// most 12 hours. None without a start or without a positive span.
std::optional<DeepWorkSession> session(const json::Object& row, Date now, const Fields& fields,
                                       const Calendar& calendar);

// The property of that name when it is an object.
std::optional<json::Object> property(std::string_view name, const json::Object& properties);
// The text at "date"."start" inside the property, read by `parseDate`.
std::optional<Date> dateValue(std::string_view name, const json::Object& properties, const Calendar& calendar);
// The number at "number" inside the property.
std::optional<double> numberValue(std::string_view name, const json::Object& properties);

// An ISO 8601 internet date-time (with or without fractional seconds), else a bare date read
// from the first 10 characters (year, month and day between hyphens) at midnight in the
// calendar; none otherwise.
std::optional<Date> parseDate(std::string_view text, const Calendar& calendar);

// The minutes of the sessions summed under the start of the day of each one's start; running
// sessions count with their minutes so far.
std::map<Date, double> minutesByDay(const std::vector<DeepWorkSession>& sessions, const Calendar& calendar);

}  // namespace NotionDeepWork
}  // namespace kova

template <>
struct std::hash<kova::DeepWorkSession> {
  std::size_t operator()(const kova::DeepWorkSession& s) const noexcept;
};

template <>
struct std::hash<kova::NotionDeepWork::Fields> {
  std::size_t operator()(const kova::NotionDeepWork::Fields& f) const noexcept;
};
