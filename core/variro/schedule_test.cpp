#include "core/variro/schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"

namespace kova {
namespace {

using testing::berlin;

// A moment given by its UTC parts, so expectations do not lean on the calendar under test.
Date utc(int y, int mo, int d, int h, int mi = 0) { return *Calendar::utc().date(y, mo, d, h, mi); }

// A moment given by its Berlin wall-clock parts.
Date local(int y, int mo, int d, int h, int mi = 0) { return *berlin().date(y, mo, d, h, mi); }

BlockSchedule schedule(int start, int end, std::vector<int> weekdays,
                       VariroMode mode = VariroMode::soft) {
  return BlockSchedule("s1", "Focus", mode, "social", start, end, std::move(weekdays), Date(0));
}

constexpr int kSunday = 1, kMonday = 2, kTuesday = 3, kSaturday = 7;

TEST(BlockScheduleTest, MakingNormalizesMinutesAndWeekdays) {
  BlockSchedule s("id", "name", VariroMode::hard, "list", -30, 1500, {7, 0, 3, 3, 8, 1}, Date(5));
  EXPECT_EQ(s.start, 1410);
  EXPECT_EQ(s.end, 60);
  EXPECT_EQ(s.weekdays, (std::vector<int>{1, 3, 7}));
  EXPECT_EQ(s.id, "id");
  EXPECT_EQ(s.mode, VariroMode::hard);
  EXPECT_EQ(s.modifiedAt, Date(5));

  struct Case {
    int64_t in;
    int out;
  } cases[] = {{0, 0},       {1439, 1439}, {1440, 0},        {-1, 1439},
               {-1440, 0},   {-1441, 1439}, {2881, 1},       {INT64_MIN, 352}, {INT64_MAX, 1087}};
  for (const Case& c : cases) {
    int got = BlockSchedule::normalizedMinute(c.in);
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_GE(got, 0);
    EXPECT_LT(got, 1440);
  }
}

TEST(BlockScheduleTest, LengthAndOvernight) {
  struct Case {
    int start, end;
    int64_t minutes;
    bool overnight;
  } cases[] = {
      {540, 1020, 480, false},  // 9:00–17:00
      {1320, 360, 480, true},   // 22:00–6:00
      {540, 540, 1440, true},   // equal times: a whole day
      {1430, 5, 15, true},      // 23:50–0:05
      {0, 1439, 1439, false},
  };
  for (const Case& c : cases) {
    BlockSchedule s = schedule(c.start, c.end, {kMonday});
    EXPECT_EQ(s.minutes(), c.minutes) << c.start << "-" << c.end;
    EXPECT_EQ(s.isOvernight(), c.overnight) << c.start << "-" << c.end;
  }
  // Values read from outside are not normalized; the length must still be defined.
  BlockSchedule wild;
  wild.start = INT32_MIN;
  wild.end = INT32_MAX;
  EXPECT_EQ(wild.minutes(), int64_t{INT32_MAX} - int64_t{INT32_MIN});
  wild.start = INT32_MAX;
  wild.end = INT32_MIN;
  EXPECT_EQ(wild.minutes(), int64_t{INT32_MIN} - int64_t{INT32_MAX} + 1440);
}

// Window placement across the two daylight-saving changes of 2026 in Berlin (29 March: 2:00
// jumps to 3:00; 25 October: 3:00 falls back to 2:00), checked against UTC.
TEST(BlockScheduleTest, WindowAcrossDaylightSavingChanges) {
  struct Case {
    const char* what;
    int start, end, weekday;
    Date day;
    std::optional<VariroWindow> expected;
  } cases[] = {
      {"start in the skipped hour moves to the end of the gap", 150, 240, kSunday,
       local(2026, 3, 29, 12), VariroWindow{utc(2026, 3, 29, 1), utc(2026, 3, 29, 2)}},
      {"start and end in the skipped hour: no window", 135, 165, kSunday, local(2026, 3, 29, 12),
       std::nullopt},
      {"overnight into the short night lasts 7 hours", 1320, 360, kSaturday,
       local(2026, 3, 28, 12), VariroWindow{utc(2026, 3, 28, 21), utc(2026, 3, 29, 4)}},
      {"whole day ending on the short day lasts 23 hours", 540, 540, kSaturday,
       local(2026, 3, 28, 1), VariroWindow{utc(2026, 3, 28, 8), utc(2026, 3, 29, 7)}},
      {"overnight starting in the skipped hour", 150, 60, kSunday, local(2026, 3, 29, 20),
       VariroWindow{utc(2026, 3, 29, 1), utc(2026, 3, 29, 23)}},
      {"end in the repeated hour takes its first occurrence", 60, 150, kSunday,
       local(2026, 10, 25, 12), VariroWindow{utc(2026, 10, 24, 23), utc(2026, 10, 25, 0, 30)}},
      {"start in the repeated hour takes its first occurrence", 150, 240, kSunday,
       local(2026, 10, 25, 12), VariroWindow{utc(2026, 10, 25, 0, 30), utc(2026, 10, 25, 3)}},
      {"overnight into the long night lasts 9 hours", 1320, 360, kSaturday,
       local(2026, 10, 24, 12), VariroWindow{utc(2026, 10, 24, 20), utc(2026, 10, 25, 5)}},
      {"whole day on the long day lasts 25 hours", 0, 0, kSunday, local(2026, 10, 25, 12),
       VariroWindow{utc(2026, 10, 24, 22), utc(2026, 10, 25, 23)}},
      {"an ordinary winter day", 540, 1020, kMonday, local(2026, 3, 2, 23, 59),
       VariroWindow{utc(2026, 3, 2, 8), utc(2026, 3, 2, 16)}},
  };
  for (const Case& c : cases) {
    BlockSchedule s = schedule(c.start, c.end, {c.weekday});
    EXPECT_EQ(s.window(c.day, berlin()), c.expected) << c.what;
  }
}

TEST(BlockScheduleTest, OvernightWindowBelongsToTheDayItBegins) {
  BlockSchedule s = schedule(1320, 360, {kMonday});  // Monday 22:00 – Tuesday 6:00
  Date monday = local(2026, 6, 1, 10);
  auto w = s.window(monday, berlin());
  ASSERT_TRUE(w);
  EXPECT_EQ(w->start, local(2026, 6, 1, 22));
  EXPECT_EQ(w->end, local(2026, 6, 2, 6));
  EXPECT_FALSE(s.window(local(2026, 6, 2, 10), berlin()));

  EXPECT_EQ(s.currentWindow(local(2026, 6, 2, 3), berlin()), w);  // found from the day before
  EXPECT_FALSE(s.currentWindow(local(2026, 6, 2, 6), berlin()));  // the end is exclusive
  EXPECT_EQ(s.currentWindow(local(2026, 6, 1, 22), berlin()), w);  // the start is inclusive
  EXPECT_FALSE(s.currentWindow(local(2026, 6, 1, 21, 59), berlin()));
}

TEST(BlockScheduleTest, CurrentWindowAcrossTheShortNight) {
  BlockSchedule s = schedule(1320, 360, {kSaturday});
  VariroWindow w{utc(2026, 3, 28, 21), utc(2026, 3, 29, 4)};
  EXPECT_EQ(s.currentWindow(local(2026, 3, 29, 5, 59), berlin()), w);
  EXPECT_FALSE(s.currentWindow(local(2026, 3, 29, 6), berlin()));
}

TEST(BlockScheduleTest, LeadTimeMovesOnlyTheStart) {
  BlockSchedule s = schedule(540, 720, {1, 2, 3, 4, 5, 6, 7});
  VariroWindow w{local(2026, 6, 1, 9), local(2026, 6, 1, 12)};
  EXPECT_EQ(s.currentWindow(local(2026, 6, 1, 8, 51), berlin(), 600), w);
  EXPECT_FALSE(s.currentWindow(local(2026, 6, 1, 8, 49), berlin(), 600));
  EXPECT_FALSE(s.currentWindow(local(2026, 6, 1, 12), berlin(), 600));

  // A window just after midnight is found from the evening before through the next day.
  BlockSchedule early = schedule(5, 60, {kTuesday});
  EXPECT_EQ(early.currentWindow(local(2026, 6, 1, 23, 56), berlin(), 600),
            (VariroWindow{local(2026, 6, 2, 0, 5), local(2026, 6, 2, 1)}));
  EXPECT_FALSE(early.currentWindow(local(2026, 6, 1, 23, 54), berlin(), 600));
}

TEST(BlockScheduleTest, NextWindowBeginsStrictlyAfterTheMoment) {
  BlockSchedule daily = schedule(540, 720, {1, 2, 3, 4, 5, 6, 7});
  Date mondayMorning = local(2026, 6, 1, 9, 30);
  EXPECT_EQ(daily.nextWindow(mondayMorning, berlin()),
            (VariroWindow{local(2026, 6, 2, 9), local(2026, 6, 2, 12)}));
  EXPECT_EQ(daily.currentWindow(mondayMorning, berlin()),
            (VariroWindow{local(2026, 6, 1, 9), local(2026, 6, 1, 12)}));
  // At the start itself the window has begun and is not the next one.
  EXPECT_EQ(daily.nextWindow(local(2026, 6, 1, 9), berlin())->start, local(2026, 6, 2, 9));
  EXPECT_EQ(daily.nextWindow(local(2026, 6, 1, 8, 59), berlin())->start, local(2026, 6, 1, 9));

  // A weekly schedule a week ahead.
  BlockSchedule weekly = schedule(540, 720, {kMonday});
  EXPECT_EQ(weekly.nextWindow(mondayMorning, berlin())->start, local(2026, 6, 8, 9));

  BlockSchedule never = schedule(540, 720, {});
  EXPECT_FALSE(never.nextWindow(mondayMorning, berlin()));
  EXPECT_FALSE(never.currentWindow(mondayMorning, berlin()));

  // Across the spring change the next window keeps its wall-clock time.
  EXPECT_EQ(daily.nextWindow(local(2026, 3, 28, 12), berlin())->start, utc(2026, 3, 29, 7));
}

TEST(BlockScheduleTest, StoredMinutesOutsideTheDayGiveNoWindow) {
  // JSON readers keep values as they stand; such a schedule simply never blocks.
  for (auto [start, end] : {std::pair{1500, 60}, std::pair{-30, 60}, std::pair{60, 1440},
                            std::pair{INT32_MIN, INT32_MAX}}) {
    BlockSchedule s;
    s.start = start;
    s.end = end;
    s.weekdays = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_FALSE(s.window(local(2026, 6, 1, 12), berlin())) << start << "-" << end;
    EXPECT_FALSE(s.nextWindow(local(2026, 6, 1, 12), berlin())) << start << "-" << end;
  }
}

TEST(VariroWindowTest, ContainsAndProgress) {
  VariroWindow w{Date(1000), Date(2000)};
  EXPECT_TRUE(w.contains(Date(1000)));
  EXPECT_FALSE(w.contains(Date(2000)));
  EXPECT_FALSE(w.contains(Date(999)));
  EXPECT_TRUE(w.contains(Date(999), 1));
  EXPECT_FALSE(w.contains(Date(2000), 5000));

  struct Case {
    VariroWindow w;
    double at;
    double progress;
  } cases[] = {
      {w, 500, 0},     {w, 1000, 0},    {w, 1250, 0.25}, {w, 2000, 1},
      {w, 3000, 1},    {{Date(5), Date(5)}, 0, 1},       {{Date(5), Date(5)}, 10, 1},
      {{Date(9), Date(5)}, 7, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.w.progress(Date(c.at)), c.progress) << c.at;
  }
}

}  // namespace
}  // namespace kova
