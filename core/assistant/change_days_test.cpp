#include "core/assistant/change_days.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/apply_change.h"
#include "core/assistant/assistant_test_support.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::berlin;

// The windows count calendar days. Across a change of the clocks, the same number of days in
// seconds (days × 86,400) would land an hour off and so on the neighbouring day: in November,
// 30 × 86,400 s before 23:30 is 0:30 of 12 October, summer time, yet 11 October is in the
// window; in April, 30 × 86,400 s before 0:30 is 23:30 of 10 March, which is not.
TEST(ChangeDays, WindowsCountCalendarDaysAcrossAChangeOfTheClocks) {
  struct Case {
    Date now;
    std::string firstDay;
    std::string dayBefore;
  };
  struct Window {
    int64_t days;
    std::vector<Case> cases;
    Change (*change)(const std::string& day);
  };
  const std::vector<Window> windows{
      {Changes::sleepConfirmDays,
       {{at(2026, 11, 10, 23, 30), "2026-10-11", "2026-10-10"}, {at(2026, 4, 10, 0, 30), "2026-03-11", "2026-03-10"}},
       [](const std::string& day) -> Change {
         return C::ConfirmSleep{day, true};
       }},
      {Changes::focusLogDays,
       {{at(2026, 11, 10, 23, 30), "2026-09-26", "2026-09-25"}, {at(2026, 4, 10, 0, 30), "2026-02-24", "2026-02-23"}},
       [](const std::string& day) -> Change {
         FocusLog log;
         log.title = "Reading";
         log.minutes = 30;
         log.date = day;
         return C::LogFocus{log};
       }},
      {Changes::sleepLogDays,
       {{at(2026, 11, 10, 23, 30), "2025-10-06", "2025-10-05"}, {at(2026, 4, 10, 0, 30), "2025-03-06", "2025-03-05"}},
       [](const std::string& day) -> Change {
         return C::LogSleep{day, 7.5, std::nullopt};
       }},
  };
  for (const Window& w : windows) {
    for (const Case& c : w.cases) {
      testing::CountingIDs ids;
      AppData data;
      EXPECT_TRUE(Changes::apply(w.change(c.firstDay), std::nullopt, data, c.now, berlin()).applied) << c.firstDay;
      const std::string before = data.encode();
      EXPECT_EQ(Changes::apply(w.change(c.dayBefore), std::nullopt, data, c.now, berlin()),
                ChangeOutcome::notMade(c.dayBefore + " is more than " + std::to_string(w.days) + " days back."));
      EXPECT_EQ(data.encode(), before);
    }
  }
}

// The meals' 60 days, unlike the windows above, are 5,184,000 seconds: before 23:30 of
// 10 November that is 0:30 of 12 September, summer time.
TEST(ChangeDays, TheMealWindowIsSeconds) {
  testing::CountingIDs ids;
  AppData data;
  const Date now = at(2026, 11, 10, 23, 30);
  MealChange meal;
  meal.name = "Soup";
  meal.date = "2026-09-12";
  meal.time = 30;
  EXPECT_TRUE(Changes::apply(C::LogMeal{meal}, std::nullopt, data, now, berlin()).applied);
  meal.time = 29;
  EXPECT_EQ(Changes::apply(C::LogMeal{meal}, std::nullopt, data, now, berlin()),
            ChangeOutcome::notMade("That is more than 60 days back."));
}

TEST(ChangeDays, PastDayKeyRefusals) {
  const Date now = at(2026, 12, 25, 10, 0);
  struct Case {
    std::string text;
    std::string message;
  };
  for (const Case& c : std::vector<Case>{
           {"2026-12-26", "2026-12-26 has not happened yet."},
           {"2026-12-5", "\"2026-12-5\" is not a date."},
           {"2026-11-24", "2026-11-24 is more than 30 days back."},
       }) {
    try {
      Changes::pastDayKey(c.text, "2026-12-25", 30, now, berlin());
      ADD_FAILURE() << c.text;
    } catch (const Changes::Refusal& r) {
      EXPECT_EQ(std::string(r.message()), c.message);
    }
  }
  EXPECT_EQ(Changes::pastDayKey("2026-11-25", "2026-12-25", 30, now, berlin()), "2026-11-25");
  EXPECT_EQ(Changes::pastDayKey("2026-12-25", "2026-12-25", 30, now, berlin()), "2026-12-25");
}

TEST(ChangeDays, OpeningDayWords) {
  struct Case {
    std::string day;
    std::string word;
  };
  for (const Case& c : std::vector<Case>{
           {"2026-12-25", "Today"},
           {"2026-12-24", "Yesterday"},
           {"2026-12-26", "Tomorrow"},
           {"2026-12-27", "Sun 27 Dec"},
           {"2027-02-03", "Wed 3 Feb"},
       }) {
    EXPECT_EQ(Changes::openingDayWord(c.day, "2026-12-25", berlin()), c.word);
  }
}

}  // namespace
}  // namespace kova
