/*
 * Checks the query body, the reading of rows and pages, the date forms and the sums per day,
 * against a fixed `now` and without any network. Small helpers assemble Notion's JSON from text,
 * so a case can also hold values of the wrong kind. Most row cases go through `one`, which runs
 * the full `parsePage` and not just `session`. Expected sessions are compared whole, so start,
 * minutes and the running mark must all fit.
 */
#include "core/daily/notion_deep_work.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "core/base/calendar_test_support.h"
#include "core/base/errors.h"

namespace kova {
namespace {

using NotionDeepWork::Fields;
using NotionDeepWork::ParseError;

const Calendar utc = Calendar::utc();
// Noon is the reference for open rows: one created at 09:00 has run 180 minutes, the length
// several cases below expect.
const Date now = *parseISO8601("2025-03-01T12:00:00Z");

TEST(NotionQueryBodyTest, MembersWithAndWithoutCursor) {
  // The fraction is there on purpose: the expected body holds 08:00:00 without it.
  Date since = *parseISO8601("2025-03-01T08:00:00.750Z");
  auto body = NotionDeepWork::queryBody(since, std::nullopt);
  ASSERT_TRUE(body);
  nlohmann::json tree = nlohmann::json::parse(*body);
  nlohmann::json expected = nlohmann::json::parse(R"j({
    "page_size": 100,
    "filter": {"or": [
      {"timestamp": "created_time", "created_time": {"on_or_after": "2025-03-01T08:00:00Z"}},
      {"property": "Start (manual)", "date": {"on_or_after": "2025-03-01T08:00:00Z"}}
    ]},
    "sorts": [{"timestamp": "created_time", "direction": "descending"}]
  })j");
  // Parsed trees are compared, so the order of the members does not matter here. The search for a
  // line break then checks that the body is compact.
  EXPECT_EQ(tree, expected);
  EXPECT_EQ(body->find('\n'), std::string::npos);

  auto next = NotionDeepWork::queryBody(since, std::string("abc-123"));
  ASSERT_TRUE(next);
  // The second page must differ from the first in this one member only; the filter and the sorting
  // stay the same.
  expected["start_cursor"] = "abc-123";
  EXPECT_EQ(nlohmann::json::parse(*next), expected);
}

// A property name or a cursor may hold quotes and backslashes, and both must come back unchanged
// after parsing.
TEST(NotionQueryBodyTest, PropertyNamesAreWrittenAsJSONTexts) {
  Fields fields;
  fields.manualStart = R"(Start "by hand" \ now)";
  // Written without escaping, this cursor would close its own text and add a second "page_size" of
  // 1.
  auto body = NotionDeepWork::queryBody(*parseISO8601("2025-03-01T08:00:00Z"), std::string(R"(x","page_size":1)"), fields);
  ASSERT_TRUE(body);
  nlohmann::json tree = nlohmann::json::parse(*body);
  EXPECT_EQ(tree["filter"]["or"][1]["property"], fields.manualStart);
  EXPECT_EQ(tree["start_cursor"], R"(x","page_size":1)");
  EXPECT_EQ(tree["page_size"], 100);
  // The four members are the page size, the filter, the sorting and the cursor; a fifth would mean
  // that text had leaked out of a value.
  EXPECT_EQ(tree.size(), 4u);
}

// The answer with these rows, as Notion sends it.
std::string answer(const std::string& rows, const std::string& tail = R"("has_more": false)") {
  // Both arguments are pasted in as raw JSON. The caller puts the commas between rows, and an
  // empty text gives an empty list.
  return R"({"object": "list", "results": [)" + rows + "], " + tail + "}";
}

// No "Start" property is added here, so unless a case brings one, the start comes from the row's
// own "created_time", 09:00 by default.
std::string row(const std::string& properties, const std::string& created = "2025-03-01T09:00:00.000Z") {
  return R"({"object": "page", "created_time": ")" + created + R"(", "properties": {)" + properties + "}}";
}

// The "end" inside the date value stays null. The end of the work is a property of its own, which
// a case adds by calling this with the name "End".
std::string date(const std::string& name, const std::string& start) {
  return "\"" + name + R"(": {"type": "date", "date": {"start": ")" + start + R"(", "end": null}})";
}

// The value is raw JSON, so a case can pass null or a fraction as well as a whole number.
std::string number(const std::string& name, const std::string& value) {
  return "\"" + name + R"(": {"type": "number", "number": )" + value + "}";
}

std::string formula(const std::string& value) {
  return R"("Minutes Focused": {"type": "formula", "formula": {"type": "number", "number": )" + value + "}}";
}

// None means that the row was skipped, while a refused page throws out of the helper. The count
// uses EXPECT because ASSERT returns without a value and so cannot stand in a function that
// returns one.
std::optional<DeepWorkSession> one(const std::string& rowText, Date at = now, const Calendar& calendar = utc) {
  auto page = NotionDeepWork::parsePage(answer(rowText), at, Fields{}, calendar);
  if (page.sessions.empty()) return std::nullopt;
  EXPECT_EQ(page.sessions.size(), 1u);
  return page.sessions.front();
}

// Each case pins one step of the order formula, manual minutes, manual hours, span. Where a source
// is 0, null or of the wrong kind, the expected value shows which later source took over.
TEST(NotionRowTest, Rules) {
  const Date nine = *parseISO8601("2025-03-01T09:00:00Z");
  struct Case {
    std::string name;
    std::string row;
    std::optional<DeepWorkSession> session;
  };
  // Some cases sit on the limits. An open row of exactly 12 hours counts 720 minutes, while one of
  // 13 hours gives none. The end 10:15:30+01:00 is 09:15:30 in UTC, 15.5 minutes after nine. The
  // last two rows hold unusable minutes and no end, so they run from 09:00 to noon and count 180.
  const Case cases[] = {
      {"formula 0, manual minutes 45", row(formula("0") + ", " + number("Minutes (manual)", "45")),
       DeepWorkSession{nine, 45, false}},
      {"formula beyond 16 hours, with an end",
       row(formula("1200") + ", " + date("End", "2025-03-01T10:00:00Z")), DeepWorkSession{nine, 960, false}},
      {"formula without an end runs", row(formula("25")), DeepWorkSession{nine, 25, true}},
      {"manual hours", row(number("Hours (manual)", "1.5")), DeepWorkSession{nine, 90, false}},
      {"manual minutes win over the span",
       row(number("Minutes (manual)", "20") + ", " + date("End", "2025-03-01T11:00:00Z")),
       DeepWorkSession{nine, 20, false}},
      {"minutes null fall through to hours",
       row(number("Minutes (manual)", "null") + ", " + number("Hours (manual)", "2")),
       DeepWorkSession{nine, 120, false}},
      {"only a start, 30 minutes ago", row("", "2025-03-01T11:30:00Z"),
       DeepWorkSession{*parseISO8601("2025-03-01T11:30:00Z"), 30, true}},
      {"only a start, 13 hours ago", row("", "2025-02-28T23:00:00Z"), std::nullopt},
      {"only a start, 12 hours ago", row("", "2025-03-01T00:00:00Z"),
       DeepWorkSession{*parseISO8601("2025-03-01T00:00:00Z"), 720, true}},
      {"a start in the future", row("", "2025-03-01T12:30:00Z"), std::nullopt},
      {"start to end", row(date("End", "2025-03-01T10:15:30+01:00")), DeepWorkSession{nine, 15.5, false}},
      {"start to end beyond 16 hours", row(date("End", "2025-03-02T09:00:00Z")), DeepWorkSession{nine, 960, false}},
      {"an end before its start", row(date("End", "2025-03-01T08:00:00Z")), std::nullopt},
      {"an end at its start", row(date("End", "2025-03-01T09:00:00Z")), std::nullopt},
      {"the manual start wins over creation",
       row(date("Start (manual)", "2025-03-01T07:00:00.500Z") + ", " + date("End", "2025-03-01T08:00:00.500Z")),
       DeepWorkSession{*parseISO8601("2025-03-01T07:00:00.500Z"), 60, false}},
      {"the created-time property wins over the row's",
       row(R"("Start": {"type": "created_time", "created_time": "2025-03-01T10:00:00Z"}, )" +
           number("Minutes (manual)", "5")),
       DeepWorkSession{*parseISO8601("2025-03-01T10:00:00Z"), 5, false}},
      {"a bare manual start is midnight", row(date("Start (manual)", "2025-03-01") + ", " + number("Minutes (manual)", "30")),
       DeepWorkSession{*parseISO8601("2025-03-01T00:00:00Z"), 30, false}},
      {"no start and no creation time", R"j({"properties": {"Minutes (manual)": {"number": 30}}})j", std::nullopt},
      {"no properties at all, a creation time", R"({"created_time": "2025-03-01T11:00:00Z"})",
       DeepWorkSession{*parseISO8601("2025-03-01T11:00:00Z"), 60, true}},
      {"an unreadable creation time", row(number("Minutes (manual)", "30"), "yesterday"), std::nullopt},
      {"a property that is not an object", row(R"j("Minutes (manual)": 30)j"), DeepWorkSession{nine, 180, true}},
      {"a number that is a text", row(R"j("Minutes (manual)": {"number": "30"})j"), DeepWorkSession{nine, 180, true}},
  };
  // EXPECT lets the remaining cases run after a failure, and the name tells which one failed.
  for (const Case& c : cases) EXPECT_EQ(one(c.row), c.session) << c.name;
}

// Midnight in Berlin on 1 March is 23:00 in UTC on the day before, so reading the bare date in UTC
// would fail here.
TEST(NotionRowTest, BareDateIsMidnightInTheCalendar) {
  const Calendar& berlin = testing::berlin();
  auto s = one(row(date("Start (manual)", "2025-03-01") + ", " + number("Minutes (manual)", "30")), now, berlin);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->start, *berlin.date(2025, 3, 1));
}

TEST(NotionPageTest, CursorAndOrder) {
  // The middle row gives no session. It shows that a skipped row leaves no gap and that the others
  // keep their order, 10 before 30.
  const std::string rows = row(number("Minutes (manual)", "10")) + ", " +
                           row(number("Minutes (manual)", "0"), "2025-02-28T09:00:00Z") + ", " +
                           row(number("Minutes (manual)", "30"));
  struct Case {
    std::string tail;
    std::optional<std::string> cursor;
  };
  // Only the first tail has both a boolean true and a cursor that is a text. Each of the others
  // breaks one of these and must end the paging.
  const Case cases[] = {
      {R"("has_more": true, "next_cursor": "c-2")", "c-2"},
      {R"("has_more": false, "next_cursor": "c-2")", std::nullopt},
      {R"("has_more": true, "next_cursor": null)", std::nullopt},
      {R"("has_more": true)", std::nullopt},
      {R"("has_more": "true", "next_cursor": "c-2")", std::nullopt},
      {R"("next_cursor": "c-2")", std::nullopt},
  };
  for (const Case& c : cases) {
    auto page = NotionDeepWork::parsePage(answer(rows, c.tail), now, Fields{}, utc);
    EXPECT_EQ(page.nextCursor, c.cursor) << c.tail;
    ASSERT_EQ(page.sessions.size(), 2u);  // the row with 0 minutes, open for 27 hours, is skipped
    EXPECT_EQ(page.sessions[0].minutes, 10);
    EXPECT_EQ(page.sessions[1].minutes, 30);
  }
  // An empty list is a valid page without sessions or a cursor, not an error.
  EXPECT_EQ(NotionDeepWork::parsePage(answer(""), now, Fields{}, utc), NotionDeepWork::Page{});
}

TEST(NotionPageTest, OtherPropertyNames) {
  Fields fields;
  // With the field renamed, the number under the default name is an ordinary unknown property: 40
  // is read and 5 is ignored.
  fields.minutes = "Dauer";
  auto page = NotionDeepWork::parsePage(answer(row(number("Dauer", "40") + ", " + number("Minutes (manual)", "5"))),
                                        now, fields, utc);
  ASSERT_EQ(page.sessions.size(), 1u);
  EXPECT_EQ(page.sessions[0].minutes, 40);
  EXPECT_NE(fields, Fields{});
  EXPECT_NE(std::hash<Fields>{}(fields), std::hash<Fields>{}(Fields{}));
}

// These answers are all valid JSON, so each must end in a `ParseError` with its exact message. A
// "message" that is not a text counts as missing.
TEST(NotionPageTest, Errors) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // The last answer starts with a readable row and still fails as a whole, because of the 3 after
  // it.
  const Case cases[] = {
      {R"([{"object": "page"}])", "Notion sent something that is not a list of rows."},
      {R"("rows")", "Notion sent something that is not a list of rows."},
      {R"({"object": "error", "status": 401, "code": "unauthorized", "message": "API token is invalid."})",
       "API token is invalid."},
      {R"({"object": "error", "status": 500})", "Notion reported an error."},
      {R"({"object": "error", "message": 12})", "Notion reported an error."},
      {R"({"object": "list"})", "Notion sent no rows."},
      {R"({"object": "list", "results": {"a": 1}})", "Notion sent no rows."},
      {R"({"object": "list", "results": [{"created_time": "2025-03-01T11:00:00Z"}, 3]})", "Notion sent no rows."},
  };
  for (const Case& c : cases) {
    try {
      NotionDeepWork::parsePage(c.bytes, now, Fields{}, utc);
      // Reached only when nothing was thrown; without it, an answer that was read by mistake would
      // pass unnoticed.
      ADD_FAILURE() << c.bytes << " was read";
    } catch (const ParseError& e) {
      EXPECT_EQ(e.message(), c.message) << c.bytes;
    }
  }
}

TEST(NotionPageTest, TextThatIsNotJSONPassesTheReadersError) {
  const std::string bytes = "<html>Bad gateway</html>";
  std::string readerMessage;
  // The reader runs alone first, to learn its message. The test then holds whatever the wording
  // is, as long as `parsePage` lets the same error through.
  try {
    json::Document::parse(bytes);
  } catch (const DecodeError& e) {
    readerMessage = e.what();
  }
  // An empty message here would mean that the reader took the text as JSON, and the comparison
  // below would prove nothing.
  ASSERT_FALSE(readerMessage.empty());
  try {
    NotionDeepWork::parsePage(bytes, now, Fields{}, utc);
    ADD_FAILURE() << "read";
  } catch (const ParseError&) {
    ADD_FAILURE() << "a ParseError";
  } catch (const DecodeError& e) {
    EXPECT_EQ(e.what(), readerMessage);
  }
}

TEST(NotionDateTest, Forms) {
  struct Case {
    std::string text;
    std::optional<Date> date;
  };
  // Texts with a zone are read as moments; 2025-03-01T08:00 has none and falls back to its date.
  // 2025-3-1 shows that leading zeros are not needed. Of 99999999999-1-1 only ten nines remain
  // after the cut, one number instead of three, so it gives none.
  const Case cases[] = {
      {"2025-03-01T08:00:00.000Z", parseISO8601("2025-03-01T08:00:00Z")},
      {"2025-03-01T09:00:00.250+01:00", parseISO8601("2025-03-01T08:00:00.25Z")},
      {"2025-03-01T08:00:00Z", parseISO8601("2025-03-01T08:00:00Z")},
      {"2025-03-01", utc.date(2025, 3, 1)},
      {"2025-03-01T08:00", utc.date(2025, 3, 1)},
      {"2025-3-1", utc.date(2025, 3, 1)},
      {"2025--03-01", std::nullopt},  // cut after 10 characters: day 0
      {"2025-02-30", std::nullopt},
      {"2025-03", std::nullopt},
      {"99999999999-1-1", std::nullopt},
      {"", std::nullopt},
      {"soon", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NotionDeepWork::parseDate(c.text, utc), c.date) << c.text;
}

TEST(NotionMinutesByDayTest, SumsUnderTheStartOfEachDay) {
  const Calendar& berlin = testing::berlin();
  // The first session runs past midnight but counts wholly for 1 March. The second starts at 00:30
  // in Berlin, still 1 March in UTC: grouping by UTC days would give 65 and 60 instead of 40 and
  // 85.
  const std::vector<DeepWorkSession> sessions{
      {*berlin.date(2025, 3, 1, 23, 30), 40, false},
      {*berlin.date(2025, 3, 2, 0, 30), 25, true},
      {*berlin.date(2025, 3, 2, 9, 0), 60, false},
  };
  auto days = NotionDeepWork::minutesByDay(sessions, berlin);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days.at(*berlin.date(2025, 3, 1)), 40);
  EXPECT_EQ(days.at(*berlin.date(2025, 3, 2)), 85);
  EXPECT_TRUE(NotionDeepWork::minutesByDay({}, berlin).empty());
  // Three different sessions must stay three entries, which puts both the hash and the equality to
  // use.
  std::unordered_set<DeepWorkSession> set(sessions.begin(), sessions.end());
  EXPECT_EQ(set.size(), 3u);
}

}  // namespace
}  // namespace kova
