/*
 * Builds the body of a Notion query and turns the answer back into deep-work sessions. `parsePage`
 * checks the shape of the whole answer and then hands each row to `session`, which picks a start
 * and then a length through the property readers. Those readers treat a missing member and one of
 * the wrong kind alike, as none, so a half-filled row falls through to the next source instead of
 * failing the page. `parseDate` supplies the moments for all of this, and `minutesByDay` sums the
 * finished sessions. The functions keep no state between calls; `now` and the calendar come from
 * the caller.
 */
#include "core/daily/notion_deep_work.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "core/base/errors.h"
#include "core/base/numbers.h"

namespace kova::NotionDeepWork {

namespace {

// 12 hours give 720 minutes, the longest an open row may have run; the cap for a session, 16
// hours, gives 960.
constexpr double longestRunningMinutes = longestRunningHours * 60;
constexpr double longestSessionMinutes = longestSessionHours * 60;

// A JSON null has another kind than string, so it reads as none, just like a missing key. The
// result is a view and owns no text; `parsePage` makes a `std::string` of whatever leaves it.
std::optional<std::string_view> textAt(const json::Object& object, std::string_view key) {
  auto v = object.find(key);
  if (!v || v->kind() != json::Kind::string) return std::nullopt;
  return v->string();
}

std::optional<json::Object> objectAt(const json::Object& object, std::string_view key) {
  auto v = object.find(key);
  if (!v || v->kind() != json::Kind::object) return std::nullopt;
  return v->object();
}

std::optional<double> numberAt(const json::Object& object, std::string_view key) {
  auto v = object.find(key);
  if (!v || v->kind() != json::Kind::number) return std::nullopt;
  return v->number();
}

void onOrAfter(json::Writer& w, std::string_view sinceText) {
  w.beginObject();
  w.field("on_or_after", sinceText);
  w.endObject();
}

}  // namespace

std::optional<std::string> queryBody(Date since, const std::optional<std::string>& cursor, const Fields& fields) {
  // The text carries whole seconds: 08:00:00.750 is written as 08:00:00. The bound moves back and
  // not forward, so no row from the start of the period is lost.
  const std::string sinceText = formatISO8601(since);
  try {
    json::Writer w;
    w.beginObject();
    w.field("page_size", 100);
    w.key("filter");
    w.beginObject();
    // Either condition is enough. A row created before `since` is still found when its manual
    // start is later, and a row created later is found even when its manual start lies earlier.
    w.key("or");
    w.beginArray();
    w.beginObject();
    w.field("timestamp", "created_time");
    w.key("created_time");
    onOrAfter(w, sinceText);
    w.endObject();
    w.beginObject();
    w.field("property", fields.manualStart);
    w.key("date");
    onOrAfter(w, sinceText);
    w.endObject();
    w.endArray();
    w.endObject();
    w.key("sorts");
    w.beginArray();
    w.beginObject();
    w.field("timestamp", "created_time");
    w.field("direction", "descending");
    w.endObject();
    w.endArray();
    w.optionalField("start_cursor", cursor);
    w.endObject();
    return w.take();
  } catch (const EncodeError&) {
    return std::nullopt;
  }
}

Page parsePage(std::string_view bytes, Date now, const Fields& fields, const Calendar& calendar) {
  json::Document doc = json::Document::parse(bytes);
  json::Value root = doc.root();
  if (root.kind() != json::Kind::object) throw ParseError("Notion sent something that is not a list of rows.");
  json::Object top = root.object();
  // An answer without an "object" text compares unequal to "error" and goes on to the check of
  // "results". The error case has to come first, or Notion's own message would be replaced by
  // "Notion sent no rows."
  if (textAt(top, "object") == "error") {
    auto message = textAt(top, "message");
    throw ParseError(message ? std::string(*message) : std::string("Notion reported an error."));
  }
  auto results = top.find("results");
  if (!results || results->kind() != json::Kind::array) throw ParseError("Notion sent no rows.");
  json::Array rows = results->array();
  // All rows are checked before the first is read, so a single element that is not an object
  // refuses the whole page, even after good rows.
  for (json::Value row : rows) {
    if (row.kind() != json::Kind::object) throw ParseError("Notion sent no rows.");
  }

  Page page;
  for (json::Value row : rows) {
    if (auto s = session(row.object(), now, fields, calendar)) page.sessions.push_back(*s);
  }
  auto more = top.find("has_more");
  // The cursor counts only beside a real boolean true. The text "true" or a missing "has_more"
  // ends the paging, even when a cursor is present.
  if (more && more->kind() == json::Kind::boolean && more->boolean()) {
    if (auto cursor = textAt(top, "next_cursor")) page.nextCursor = std::string(*cursor);
  }
  return page;
}

std::optional<json::Object> property(std::string_view name, const json::Object& properties) {
  return objectAt(properties, name);
}

std::optional<Date> dateValue(std::string_view name, const json::Object& properties, const Calendar& calendar) {
  auto prop = property(name, properties);
  if (!prop) return std::nullopt;
  auto date = objectAt(*prop, "date");
  if (!date) return std::nullopt;
  auto text = textAt(*date, "start");
  if (!text) return std::nullopt;
  return parseDate(*text, calendar);
}

std::optional<double> numberValue(std::string_view name, const json::Object& properties) {
  auto prop = property(name, properties);
  if (!prop) return std::nullopt;
  return numberAt(*prop, "number");
}

std::optional<DeepWorkSession> session(const json::Object& row, Date now, const Fields& fields,
                                       const Calendar& calendar) {
  // A row without properties reads as one with none: an object with no members.
  static const json::Document noProperties = json::Document::parse("{}");
  // The empty document is static, so it is parsed once and outlives each object taken from it.
  const json::Object properties = objectAt(row, "properties").value_or(noProperties.root().object());

  std::optional<std::string_view> creationText;
  // The created-time property goes before the row's own creation time. The step to the row's time
  // happens when the property gives no text, not when its text cannot be read as a date.
  if (auto start = property(fields.start, properties)) creationText = textAt(*start, "created_time");
  if (!creationText) creationText = textAt(row, "created_time");
  std::optional<Date> created = creationText ? parseDate(*creationText, calendar) : std::nullopt;

  // A manual start that is missing or unreadable gives way to the creation time. Without either
  // there is no session, whatever minutes the row holds.
  std::optional<Date> start = dateValue(fields.manualStart, properties, calendar);
  if (!start) start = created;
  if (!start) return std::nullopt;
  const std::optional<Date> end = dateValue(fields.end, properties, calendar);

  if (auto formula = property(fields.formula, properties)) {
    if (auto result = objectAt(*formula, "formula")) {
      // A formula of 0 or below falls through to the manual values. A row with formula 25 and no
      // end counts 25 minutes and is marked running; with 1200 it is held at 960.
      if (auto n = numberAt(*result, "number"); n && *n > 0) {
        return DeepWorkSession{*start, std::min(*n, longestSessionMinutes), !end};
      }
    }
  }
  // Minutes entered by hand count as finished work, so the row is not running even without an end.
  if (auto n = numberValue(fields.minutes, properties); n && *n > 0) {
    return DeepWorkSession{*start, std::min(*n, longestSessionMinutes), false};
  }
  if (auto h = numberValue(fields.hours, properties); h && *h > 0) {
    // The cap applies after the conversion: 1.5 hours become 90 minutes, 20 hours become 1200 and
    // are held at 960.
    return DeepWorkSession{*start, std::min(*h * 60, longestSessionMinutes), false};
  }
  // An open row past the limit is dropped, not capped: at exactly 720 minutes it still counts, at
  // 780 it gives none. A start after `now` gives a negative span and is dropped too.
  if (!end) {
    const double minutes = (now - *start) / 60;
    if (minutes > 0 && minutes <= longestRunningMinutes) return DeepWorkSession{*start, minutes, true};
    return std::nullopt;
  }
  // Dates differ in seconds. From 09:00:00 to 09:15:30 is 930 seconds, so 15.5 minutes. An end at
  // or before the start gives no session.
  const double minutes = (*end - *start) / 60;
  if (minutes > 0) return DeepWorkSession{*start, std::min(minutes, longestSessionMinutes), false};
  return std::nullopt;
}

std::optional<Date> parseDate(std::string_view text, const Calendar& calendar) {
  if (auto moment = parseISO8601(text)) return moment;
  // A time without a zone, such as 2025-03-01T08:00, arrives here and keeps only its date part.
  std::string_view head = text.substr(0, std::min<std::size_t>(text.size(), 10));
  std::vector<int64_t> numbers;
  std::size_t from = 0;
  // `from` may equal the size of `head`, after a closing hyphen or for an empty text. The piece is
  // then empty and the loop ends.
  while (from <= head.size()) {
    std::size_t dash = head.find('-', from);
    std::string_view piece = head.substr(from, dash == std::string_view::npos ? std::string_view::npos : dash - from);
    if (!piece.empty()) {
      if (auto n = parseInt64(piece)) numbers.push_back(*n);
    }
    if (dash == std::string_view::npos) break;
    from = dash + 1;
  }
  // Empty and unreadable pieces were passed over above, so this count is what refuses 2025-03 or a
  // plain word.
  if (numbers.size() != 3) return std::nullopt;
  for (int64_t n : numbers) {
    if (n < INT_MIN || n > INT_MAX) return std::nullopt;
  }
  return calendar.date(static_cast<int>(numbers[0]), static_cast<int>(numbers[1]), static_cast<int>(numbers[2]));
}

std::map<Date, double> minutesByDay(const std::vector<DeepWorkSession>& sessions, const Calendar& calendar) {
  std::map<Date, double> out;
  // A session belongs wholly to the day it starts in: 40 minutes from 23:30 all count for that
  // day. A new day starts at 0 through `operator[]`.
  for (const DeepWorkSession& s : sessions) out[calendar.startOfDay(s.start)] += s.minutes;
  return out;
}

}  // namespace kova::NotionDeepWork

namespace {

// The seed is shifted into the mix, so the order of the calls matters and two fields that swap
// their values usually give another hash.
void combine(std::size_t& seed, std::size_t h) {
  seed ^= h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t std::hash<kova::DeepWorkSession>::operator()(const kova::DeepWorkSession& s) const noexcept {
  std::size_t seed = std::hash<double>{}(s.start.sinceReference);
  combine(seed, std::hash<double>{}(s.minutes));
  combine(seed, std::hash<bool>{}(s.isRunning));
  return seed;
}

std::size_t std::hash<kova::NotionDeepWork::Fields>::operator()(const kova::NotionDeepWork::Fields& f) const noexcept {
  std::size_t seed = 0;
  // The order is part of the hash. Going through pointers avoids copying the six names.
  for (const std::string* s : {&f.start, &f.manualStart, &f.end, &f.minutes, &f.hours, &f.formula}) {
    combine(seed, std::hash<std::string>{}(*s));
  }
  return seed;
}
