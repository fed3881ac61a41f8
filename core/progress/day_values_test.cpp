#include "core/progress/day_values.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace kova {
namespace {

using ProgressBoard::DaySpan;
using ProgressBoard::SpanKeys;
using ProgressBoard::DayValue;
using ProgressBoard::DayValues;
using ProgressBoard::dayNumber;
using ProgressBoard::recordValues;
using ProgressBoard::summedByDay;
using ProgressBoard::valueOn;

TEST(DayValuesTest, OnlyAKeyOfExactlyTheDayFormNamingARealDateHasANumber) {
  struct Case {
    const char* key;
    std::optional<int> number;
  };
  const Case cases[] = {
      {"1970-01-01", 0},
      {"1969-12-31", -1},
      {"2000-03-01", 11017},
      {"2024-02-29", 19782},
      {"0000-01-01", -719528},
      {"9999-12-31", 2932896},
      {"2026-02-29", std::nullopt},  // not a leap year
      {"2026-04-31", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-03-00", std::nullopt},
      {"2026-3-07", std::nullopt},
      {"2026-03-07 ", std::nullopt},
      {" 2026-03-07", std::nullopt},
      {"2026/03/07", std::nullopt},
      {"2026-03-0x", std::nullopt},
      {"+026-03-07", std::nullopt},
      {"10000-01-01", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(dayNumber(c.key), c.number) << c.key;
  EXPECT_EQ(dayNumber(2024, 2, 29), 19782);
  EXPECT_EQ(dayNumber(1, 1, 1), *dayNumber("0001-01-01"));
}

TEST(DayValuesTest, AKeysNumberIsTheCalendarsCountOfDaysForEveryDayOfTheKeyedYears) {
  // Every day of the first and last keyed years and around the turns of the centuries, through
  // the text, against the calendar's own count of the day's parts.
  for (int year : {0, 1, 99, 100, 399, 400, 1900, 1969, 1970, 2000, 2024, 2100, 9999}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= 31; ++day) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d-%02d-%02d", year, month, day);
        const std::chrono::year_month_day date{std::chrono::year{year},
                                               std::chrono::month{static_cast<unsigned>(month)},
                                               std::chrono::day{static_cast<unsigned>(day)}};
        if (!date.ok()) {
          EXPECT_EQ(dayNumber(key), std::nullopt) << key;
          continue;
        }
        EXPECT_EQ(dayNumber(key), dayNumber(year, month, day)) << key;
      }
    }
  }
}

TEST(DayValuesTest, SpanKeysGiveTheNumbersOfTheSpansDaysOnly) {
  const int first = *dayNumber("2026-01-30");
  const int last = *dayNumber("2026-02-02");
  struct Case {
    const char* key;
    std::optional<int> day;
  };
  const Case cases[] = {
      {"2026-01-29", std::nullopt}, {"2026-01-30", first},         {"2026-01-30", first},
      {"2026-01-31", first + 1},    {"2026-02-02", last},          {"2026-02-03", std::nullopt},
      {"2026-02-3", std::nullopt},  {"2026-02-00", std::nullopt},  {"2026-01-31x", std::nullopt},
      {"2026-02-01", first + 2},    {"2026-02-01", first + 2},     {"1999-01-01", std::nullopt},
  };
  SpanKeys keys(DaySpan{first, last});
  EXPECT_EQ(keys.smallest(), std::nullopt);
  for (const Case& c : cases) EXPECT_EQ(keys.dayIn(c.key), c.day) << c.key;
  EXPECT_EQ(keys.smallest(), "1999-01-01");

  // The smallest key as text, of whatever form: bytes compare unsigned, shorter first.
  struct Smallest {
    std::vector<const char*> keys;
    const char* smallest;
  };
  const Smallest smallest[] = {
      {{"2026-02-01", "2026-01-31", "2026-02-01"}, "2026-01-31"},
      {{"2026-1-3", "2026-01-04"}, "2026-01-04"},
      {{"2026-01-04", "2026-01-0", "2026-01-04x"}, "2026-01-0"},
      {{"2026-01-04", "2026-01-0\xC3", "2026-01-0z"}, "2026-01-04"},
      {{"\xC3" "026-01-04", "z026-01-04"}, "z026-01-04"},
      {{"2026-01-04", ""}, ""},
  };
  for (const Smallest& c : smallest) {
    SpanKeys walk(DaySpan{first, last});
    for (const char* key : c.keys) walk.dayIn(key);
    EXPECT_EQ(walk.smallest(), c.smallest) << c.smallest;
  }

  // Without bounds every key with a number is in; a span of no days holds none.
  SpanKeys all{DaySpan{}};
  EXPECT_EQ(all.dayIn("0000-01-01"), dayNumber("0000-01-01"));
  EXPECT_EQ(all.dayIn("9999-12-31"), dayNumber("9999-12-31"));
  EXPECT_EQ(all.dayIn("today"), std::nullopt);
  SpanKeys none(DaySpan{last, first});
  EXPECT_EQ(none.dayIn("2026-01-31"), std::nullopt);
  // A span reaching past the keyed years on one side is bounded on the other only.
  SpanKeys from(DaySpan{first, std::numeric_limits<int>::max()});
  EXPECT_EQ(from.dayIn("9999-12-31"), dayNumber("9999-12-31"));
  EXPECT_EQ(from.dayIn("2026-01-29"), std::nullopt);
}

// Records keyed as the app writes them, and a few keys no day has.
DayMap records() {
  DayMap days;
  for (const char* key : {"2025-12-30", "2025-12-31", "2026-01-01", "2026-01-02", "2026-01-05"}) {
    days[key].bodyWeight = 80;
  }
  days["2026-1-3"].bodyWeight = 81;     // sorts after every 2026-01-xx key
  days["2026-01-03x"].bodyWeight = 82;  // between the 3rd and the 4th
  days["2026-01-04"].cards = 5;         // a record without a weight
  days["1999-01-01"].cards = 1;
  return days;
}

std::optional<double> weight(const std::string&, const DayRecord& record) { return record.bodyWeight; }

TEST(DayValuesTest, ARecordSeriesKeepsItsFirstKeyAndTheDaysOfTheSpan) {
  const DayMap days = records();
  const DaySpan span{*dayNumber("2025-12-31"), *dayNumber("2026-01-04")};
  const DayValues values = recordValues(days, span, weight);
  // The first record with a weight, outside the span; the record of 1999 has none.
  EXPECT_EQ(values.firstKey, "2025-12-30");
  EXPECT_EQ(values.values, (std::vector<DayValue>{{*dayNumber("2025-12-31"), 80},
                                                  {*dayNumber("2026-01-01"), 80},
                                                  {*dayNumber("2026-01-02"), 80}}));
  // Every day of every record, whatever the span.
  EXPECT_EQ(recordValues(days, DaySpan{}, weight).values.size(), 5u);
  EXPECT_EQ(recordValues(days, DaySpan{}, weight), DayValues::of(ProgressBoard::recordSeries(days, weight)));
  // A span of no days, and one wholly before the records.
  EXPECT_TRUE(recordValues(days, DaySpan{5, 4}, weight).values.empty());
  EXPECT_EQ(recordValues(days, DaySpan{0, 10}, weight).firstKey, "2025-12-30");
  EXPECT_TRUE(recordValues(days, DaySpan{0, 10}, weight).values.empty());
  // A series without any value has no first key.
  auto none = [](const std::string&, const DayRecord&) { return std::optional<double>(); };
  EXPECT_EQ(recordValues(days, DaySpan{}, none), DayValues{});
}

TEST(DayValuesTest, AKeyThatIsNoDayCanStillBeTheFirstKey) {
  const DayValues values = DayValues::of({{"2026-1-3", 1}, {"2026-01-04", 2}, {"2026-02-30", 3}});
  EXPECT_EQ(values.firstKey, "2026-01-04");  // "2026-01-04" < "2026-1-3" as text
  EXPECT_EQ(DayValues::of({{"0000", 1}, {"2026-01-04", 2}}).firstKey, "0000");
  EXPECT_EQ(DayValues::of({{"0000", 1}, {"2026-01-04", 2}}).values,
            (std::vector<DayValue>{{*dayNumber("2026-01-04"), 2}}));
  EXPECT_EQ(DayValues::of({}), DayValues{});
}

TEST(DayValuesTest, EachDaysValuesAreAddedInTheirOwnOrder) {
  // 1e16 + 1 is 1e16 again, so the order of the additions shows in the sums.
  const std::vector<DayValue> summed =
      summedByDay({{5, 1e16}, {3, 1}, {5, 1}, {3, 1}, {5, 1}, {3, 1e16}, {4, 0.5}});
  ASSERT_EQ(summed.size(), 3u);
  EXPECT_EQ(summed[0], (DayValue{3, 1e16 + 2}));
  EXPECT_EQ(summed[1], (DayValue{4, 0.5}));
  EXPECT_EQ(summed[2], (DayValue{5, 1e16}));
  EXPECT_TRUE(summedByDay({}).empty());

  ASSERT_NE(valueOn(summed, 4), nullptr);
  EXPECT_EQ(*valueOn(summed, 4), 0.5);
  EXPECT_EQ(valueOn(summed, 6), nullptr);
  EXPECT_EQ(valueOn(summed, 2), nullptr);
}

}  // namespace
}  // namespace kova
