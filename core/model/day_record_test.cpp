#include "core/model/day_record.h"

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/base/errors.h"
#include "core/model/day_records.h"

namespace kova {
namespace {

using testing::berlin;

TEST(DayRecordTest, JSONWritesOnlyPresentFieldsAndSleepConfirmed) {
  DayRecord r;
  r.bedtimeMinutes = 1395.0;
  EXPECT_EQ(json::encode(r), R"({"sleepConfirmed":false,"bedtimeMinutes":1395})");
  EXPECT_EQ(json::decode<DayRecord>(json::encode(r)), r);

  DayRecord full{12.5, 40, 0.9, 360, true, Date(123.25), 80.4, 450, 1390, 180, true, 1320,
                 DayPlan{120, false, 1380, Date(99)}};
  EXPECT_EQ(json::encode(full),
            R"({"deepWorkMinutes":12.5,"cards":40,"retention":0.9,"studySeconds":360,"sleepConfirmed":true,)"
            R"("sleepConfirmedAt":123.25,"bodyWeight":80.4,"asleepMinutes":450,"bedtimeMinutes":1390,)"
            R"("deepWorkGoal":180,"trainingPlanned":true,"bedtimeGoal":1320,)"
            R"("plan":{"deepWorkMinutes":120,"training":false,"sleepBy":1380,"modifiedAt":99}})");
  EXPECT_EQ(json::decode<DayRecord>(json::encode(full)), full);
}

TEST(DayRecordTest, ReadingIsLenient) {
  EXPECT_EQ(json::decode<DayRecord>("{}"), DayRecord::empty());
  EXPECT_EQ(json::decode<DayRecord>(
                R"({"deepWorkMinutes":null,"cards":null,"sleepConfirmed":null,"plan":null,"other":1})"),
            DayRecord::empty());
  EXPECT_EQ(json::decode<DayPlan>(R"({"training":null,"sleepBy":900})"), (DayPlan{std::nullopt, std::nullopt, 900, std::nullopt}));
  for (const char* text : {R"({"cards":1.5})", R"({"sleepConfirmed":0})", R"({"plan":{"training":"yes"}})",
                           R"({"bodyWeight":"80"})", R"({"deepWorkGoal":true})"}) {
    EXPECT_THROW(json::decode<DayRecord>(text), DecodeError) << text;
  }
}

TEST(DayRecordTest, EmptinessLooksAtEveryField) {
  EXPECT_TRUE(DayRecord::empty().isEmpty());
  DayRecord confirmed;
  confirmed.sleepConfirmed = true;
  EXPECT_FALSE(confirmed.isEmpty());
  DayRecord withPlan;
  withPlan.plan = DayPlan{};
  EXPECT_FALSE(withPlan.isEmpty());  // an empty plan still counts as a value of the record
  EXPECT_TRUE((DayPlan{std::nullopt, std::nullopt, std::nullopt, Date(5)}).isEmpty());
  EXPECT_FALSE((DayPlan{std::nullopt, false, std::nullopt, std::nullopt}).isEmpty());
}

TEST(DayRecordTest, BedMinutes) {
  const Calendar cal = berlin();
  const Date start = *cal.date(2026, 3, 7);
  struct Case {
    const char* what;
    std::optional<double> bedtime;
    bool confirmed;
    std::optional<Date> at;
    std::optional<double> minutes;
  };
  const Case cases[] = {
      {"bedtime wins", 1500, true, start + 23 * 3600, 1500},
      {"23:10", std::nullopt, true, start + 1390 * 60, 1390},
      {"19:00", std::nullopt, true, start + 1140 * 60, 1140},
      {"03:00 next day", std::nullopt, true, start + 1620 * 60, 1620},
      {"04:00 next day", std::nullopt, true, start + 1680 * 60, std::nullopt},
      {"18:00", std::nullopt, true, start + 18 * 3600, std::nullopt},
      {"not confirmed", std::nullopt, false, start + 1390 * 60, std::nullopt},
      {"no time", std::nullopt, true, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    DayRecord r;
    r.bedtimeMinutes = c.bedtime;
    r.sleepConfirmed = c.confirmed;
    r.sleepConfirmedAt = c.at;
    EXPECT_EQ(r.bedMinutes("2026-03-07", cal), c.minutes) << c.what;
  }
  DayRecord r;
  r.sleepConfirmed = true;
  r.sleepConfirmedAt = start + 1390 * 60;
  EXPECT_EQ(r.bedMinutes("not a day", cal), std::nullopt);
}

TEST(DayRecordsTest, RecordDoesNotStore) {
  DayMap days;
  EXPECT_EQ(DayRecords::record(days, "2026-03-07"), DayRecord::empty());
  EXPECT_TRUE(days.empty());
}

TEST(DayRecordsTest, UpdateDayRemovesADayThatBecomesEmpty) {
  DayMap days;
  DayRecords::setBodyWeight(days, "2026-03-07", 80);
  ASSERT_EQ(days.count("2026-03-07"), 1u);
  DayRecords::updateDay(days, "2026-03-07", [](DayRecord& r) { r.bodyWeight.reset(); });
  EXPECT_TRUE(days.empty());
  // Setting sleepConfirmed to false on a day with nothing else leaves no entry either.
  DayRecords::updateDay(days, "2026-03-08", [](DayRecord& r) { r.sleepConfirmed = false; });
  EXPECT_TRUE(days.empty());
  // Other days stay as they are.
  DayRecords::setBodyWeight(days, "2026-03-09", 81);
  DayRecords::updateDay(days, "2026-03-10", [](DayRecord& r) { r.cards = 3; });
  DayRecords::updateDay(days, "2026-03-10", [](DayRecord& r) { r.cards.reset(); });
  EXPECT_EQ(days.size(), 1u);
  EXPECT_EQ(days.at("2026-03-09").bodyWeight, 81);
}

TEST(DayRecordsTest, LogNightRoundsHoursToWholeMinutes) {
  struct Case {
    double hours;
    double minutes;
  };
  for (const Case& c : {Case{7.5, 450}, Case{7.508, 450}, Case{7.509, 451}, Case{0, 0}}) {
    DayMap days;
    DayRecords::logNight(days, "d", c.hours, std::nullopt);
    EXPECT_EQ(days.at("d").asleepMinutes, c.minutes) << c.hours;
    EXPECT_EQ(days.at("d").bedtimeMinutes, std::nullopt);
  }
  DayMap days;
  DayRecords::logNight(days, "d", 7, 1400);
  DayRecords::logNight(days, "d", std::nullopt, 1410);
  EXPECT_EQ(days.at("d").asleepMinutes, 420);
  EXPECT_EQ(days.at("d").bedtimeMinutes, 1410);
  DayRecords::logNight(days, "e", std::nullopt, std::nullopt);
  EXPECT_EQ(days.count("e"), 0u);
}

TEST(DayRecordsTest, SnapshotGoals) {
  DayMap days;
  days["d"].cards = 4;
  Settings s;
  s.deepWorkGoalMinutes = 200;
  s.bedtimeMinutes = 1350;
  DayRecords::snapshotGoals(days, "d", s, true);
  EXPECT_EQ(days.at("d").deepWorkGoal, 200);
  EXPECT_EQ(days.at("d").trainingPlanned, true);
  EXPECT_EQ(days.at("d").bedtimeGoal, 1350);
  EXPECT_EQ(days.at("d").cards, 4);
}

TEST(DayRecordsTest, FillDemoDrawsFromTheGenerator) {
  DayMap days;
  days["d"].deepWorkMinutes = 30;
  uint64_t x = 42;
  DemoDay day{100, 1.2, 180, true, 1320, 1350.0, false, 0.5, false};
  DayRecords::fillDemo(days, "d", day, x);
  const DayRecord& r = days.at("d");
  // Two draws: 42 → x1 → x2.
  uint64_t x1 = 42ULL * 6364136223846793005ULL + 1442695040888963407ULL;
  uint64_t x2 = x1 * 6364136223846793005ULL + 1442695040888963407ULL;
  double q1 = static_cast<double>((x1 >> 33) % 100000) / 100000.0;
  double q2 = static_cast<double>((x2 >> 33) % 100000) / 100000.0;
  EXPECT_EQ(x, x2);
  EXPECT_EQ(r.cards, 100);
  EXPECT_EQ(r.retention, 0.99);
  EXPECT_EQ(r.studySeconds, 900);
  EXPECT_EQ(r.deepWorkGoal, 180);
  EXPECT_EQ(r.trainingPlanned, true);
  EXPECT_EQ(r.bedtimeGoal, 1320);
  EXPECT_FALSE(r.sleepConfirmed);  // 1350 is not before 1345
  EXPECT_EQ(r.bedtimeMinutes, 1350);
  EXPECT_EQ(r.asleepMinutes, 396 + 50 * 0.5 + (q1 - 0.5) * 60);
  EXPECT_EQ(r.bodyWeight, 83.4 - 5 * 0.5 + (q2 - 0.5) * 0.8);
  EXPECT_EQ(r.deepWorkMinutes, 30);

  // Without a bedtime and with the weighing skipped nothing is drawn.
  uint64_t y = 7;
  DayRecords::fillDemo(days, "e", DemoDay{1, 0.5, 1, false, 1, std::nullopt, false, 0, true}, y);
  EXPECT_EQ(y, 7u);
  EXPECT_FALSE(days.at("e").bodyWeight || days.at("e").asleepMinutes || days.at("e").sleepConfirmed);
  // An early bedtime is confirmed unless told otherwise.
  DayRecords::fillDemo(days, "f", DemoDay{1, 0.5, 1, false, 1, 1300.0, false, 0, true}, y);
  EXPECT_TRUE(days.at("f").sleepConfirmed);
  DayRecords::fillDemo(days, "g", DemoDay{1, 0.5, 1, false, 1, 1300.0, true, 0, true}, y);
  EXPECT_FALSE(days.at("g").sleepConfirmed);
}

}  // namespace
}  // namespace kova
