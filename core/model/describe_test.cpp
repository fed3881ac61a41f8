#include "core/model/describe.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/training/exercise_library.h"

namespace kova {
namespace {

using testing::berlin;

ExerciseDefinition withLoadMode(LoadMode mode) {
  ExerciseDefinition d;
  d.id = "x";
  d.name = "X";
  d.loadMode = mode;
  return d;
}

TEST(DescribeTest, Number) {
  struct Case {
    double in;
    const char* out;
  };
  const Case cases[] = {{82.499, "82.5"}, {82.0, "82"}, {0.125, "0.13"}, {82.25, "82.25"},
                        {-20, "-20"},     {0.1, "0.1"}, {-0.001, "0"},   {1e20, "100000000000000000000"}};
  for (const Case& c : cases) EXPECT_EQ(Describe::number(c.in), c.out) << c.in;
}

TEST(DescribeTest, WholeGroupsThousands) {
  struct Case {
    double in;
    const char* out;
  };
  const Case cases[] = {{12345, "12,345"},  {1234.4, "1,234"},  {999.5, "1,000"},     {-2.5, "-3"},
                        {0, "0"},           {-1234567, "-1,234,567"}, {350, "350"},
                        {1e19, "10,000,000,000,000,000,000"},   {-1e19, "-10,000,000,000,000,000,000"},
                        {std::nan(""), "nan"}, {INFINITY, "inf"}, {-INFINITY, "-inf"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Describe::whole(c.in), c.out) << c.in;
    EXPECT_EQ(Describe::grouped(c.in), c.out);
    EXPECT_EQ(Describe::wholeNumber(c.in), c.out);
    EXPECT_EQ(Describe::groupedNumber(c.in), c.out);
  }
}

TEST(DescribeTest, Count) {
  EXPECT_EQ(Describe::count(1, "set"), "1 set");
  EXPECT_EQ(Describe::count(3, "set"), "3 sets");
  EXPECT_EQ(Describe::count(0, "set"), "0 sets");
  EXPECT_EQ(Describe::count(2, "person", "people"), "2 people");
  EXPECT_EQ(Describe::count(1, "person", "people"), "1 person");
  EXPECT_EQ(Describe::count(-1, "day"), "-1 days");
}

TEST(DescribeTest, LoadAndSetText) {
  const ExerciseDefinition body = withLoadMode(LoadMode::bodyweight(0.65));
  const ExerciseDefinition bar = withLoadMode(LoadMode::external());
  const ExerciseDefinition hands = withLoadMode(LoadMode::perHand());
  struct Case {
    std::optional<double> weight;
    const ExerciseDefinition* definition;
    const char* load;
  };
  const Case cases[] = {
      {std::nullopt, nullptr, "\u2013"},  {std::nullopt, &body, "\u2013"},
      {80, nullptr, "80"},                {-20, &bar, "-20"},              {22.5, &hands, "22.5"},
      {0.004, &body, "BW"},               {-0.004, &body, "BW"},           {0, &body, "BW"},
      {10, &body, "+10"},                 {-20, &body, "\u221220"},        {-22.5, &body, "\u221222.5"},
      {0.01, &body, "+0.01"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe::load(c.weight, c.definition), c.load);
    EXPECT_EQ(Describe::shortLoad(c.weight, c.definition), c.load);
  }
  EXPECT_EQ(Describe::setText(80, 5), "80 \u00d7 5");
  EXPECT_EQ(Describe::setText(0, 12, &body), "BW \u00d7 12");
  EXPECT_EQ(Describe::setText(std::nullopt, 5, &bar), "\u2013 \u00d7 5");
}

TEST(DescribeTest, Minutes) {
  struct Case {
    double in;
    const char* out;
  };
  const Case cases[] = {{59.4, "59m"},    {59.5, "1h"},     {61, "1h 01m"}, {-5, "0m"},  {120, "2h"},
                        {0, "0m"},        {45, "45m"},      {200, "3h 20m"}, {-0.4, "0m"},
                        {std::nan(""), "0m"}, {-INFINITY, "0m"}, {INFINITY, "153722867280912930h 07m"}};
  for (const Case& c : cases) EXPECT_EQ(Describe::minutes(c.in), c.out) << c.in;
}

TEST(DescribeTest, Duration) {
  struct Case {
    int64_t in;
    const char* out;
  };
  const Case cases[] = {{3599, "59:59"}, {3600, "1:00:00"}, {-10, "0:00"}, {245, "4:05"},
                        {0, "0:00"},     {3723, "1:02:03"}, {360000, "100:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(Describe::duration(c.in), c.out) << c.in;
}

TEST(DescribeTest, Clocks) {
  struct Case {
    int64_t minutes;
    const char* twelve;
  };
  const Case cases[] = {{0, "12am"},      {5, "12:05am"},   {720, "12pm"},  {1439, "11:59pm"},
                        {1440, "12am"},   {-30, "11:30pm"}, {545, "9:05am"}, {795, "1:15pm"},
                        {1320, "10pm"},   {30, "12:30am"},  {-1440 * 3 - 1, "11:59pm"},
                        {std::numeric_limits<int64_t>::min(), "5:52am"}};
  for (const Case& c : cases) EXPECT_EQ(Describe::clock(c.minutes), c.twelve) << c.minutes;
  EXPECT_EQ(Describe::sleepBy(1350), "Sleep by 10:30pm");
  // The 24-hour clock of negative and rounded minutes.
  EXPECT_EQ(Describe::clockOfDouble(1439.6), "0:00");
  EXPECT_EQ(Describe::clockOfDouble(-1), "23:59");
  EXPECT_EQ(Describe::clockOfDouble(-90.4), "22:30");
  EXPECT_EQ(Describe::clockOfDouble(545), "9:05");
}

TEST(DescribeTest, DaysInTheCalendar) {
  const Calendar cal = berlin();
  const Date thursday = *cal.date(2026, 3, 5, 23, 30);
  EXPECT_EQ(Describe::weekday(thursday, cal), "Thursday");
  EXPECT_EQ(Describe::shortWeekday(thursday, cal), "Thu");
  EXPECT_EQ(Describe::dayMonth(thursday, cal), "5 Mar");
  // The same moment is already Friday in Tokyo.
  const Calendar tokyo = Calendar::named("Asia/Tokyo").value_or(Calendar::utc());
  EXPECT_EQ(Describe::weekday(thursday, tokyo), "Friday");
  EXPECT_EQ(Describe::dayMonth(thursday, tokyo), "6 Mar");
  EXPECT_EQ(Describe::dayLabel("2026-03-09", cal), "Mon 9");
  EXPECT_EQ(Describe::dayLabel("soon", cal), "soon");
}

TEST(DescribeTest, DayWordAndTitle) {
  const Calendar cal = berlin();
  struct Case {
    const char* day;
    const char* reference;
    const char* word;
    const char* title;
  };
  const Case cases[] = {
      {"2026-03-07", "2026-03-07", "today", "Today"},
      {"2026-03-08", "2026-03-07", "tomorrow", "Tomorrow"},
      {"2026-03-06", "2026-03-07", "yesterday", "Yesterday"},
      {"2026-03-09", "2026-03-07", "Mon 9 Mar", "Mon, 9 Mar"},
      {"2026-03-05", "2026-03-07", "Thu 5 Mar", "Thu, 5 Mar"},
      // Across both changes of daylight-saving time (23- and 25-hour days).
      {"2026-03-29", "2026-03-30", "yesterday", "Yesterday"},
      {"2026-03-30", "2026-03-29", "tomorrow", "Tomorrow"},
      {"2026-10-25", "2026-10-26", "yesterday", "Yesterday"},
      {"2026-10-26", "2026-10-25", "tomorrow", "Tomorrow"},
      {"2026-03-28", "2026-03-30", "Sat 28 Mar", "Sat, 28 Mar"},
      {"2027-01-01", "2026-12-31", "tomorrow", "Tomorrow"},
      {"someday", "2026-03-07", "someday", "someday"},
      {"2026-03-07", "never", "2026-03-07", "2026-03-07"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Describe::dayWord(c.day, c.reference, cal), c.word) << c.day << " " << c.reference;
    EXPECT_EQ(Describe::dayTitle(c.day, c.reference, cal), c.title) << c.day << " " << c.reference;
  }
}

TEST(DescribeTest, SentenceCase) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Barbell Bench Press", "Barbell bench press"},
      {"T-Bar Row", "T-bar row"},
      {"Dumbbell Romanian Deadlift", "Dumbbell Romanian deadlift"},
      {"Seated EZ-Bar Curl", "Seated EZ-bar curl"},
      {"", ""},
      {"  Nordic   Curl  ", "Nordic curl"},
      {"Smith Machine RDL", "Smith machine RDL"},
      {"Close-Grip Bench", "Close-grip bench"},
      {"Cable Y--Raise", "Cable y--raise"},        // empty pieces between hyphens are kept
      {"Lying JM Press", "Lying JM press"},
      {"smith Squat", "smith squat"},              // the first piece stays as written
      {"Arnold Press ÉLAN", "Arnold press élan"},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe::sentenceCase(c.in), c.out) << c.in;
}

TEST(DescribeTest, MuscleAndEquipmentNames) {
  struct Case {
    Muscle muscle;
    const char* name;
  };
  const Case cases[] = {
      {Muscle::chest, "Chest"},           {Muscle::lats, "Lats"},
      {Muscle::upperBack, "Upper back"},  {Muscle::lowerBack, "Lower back"},
      {Muscle::frontDelts, "Front shoulders"}, {Muscle::sideDelts, "Side shoulders"},
      {Muscle::rearDelts, "Rear shoulders"},   {Muscle::biceps, "Biceps"},
      {Muscle::triceps, "Triceps"},       {Muscle::forearms, "Forearms"},
      {Muscle::quads, "Quads"},           {Muscle::hamstrings, "Hamstrings"},
      {Muscle::glutes, "Glutes"},         {Muscle::adductors, "Inner thighs"},
      {Muscle::calves, "Calves"},         {Muscle::abs, "Abs"},
  };
  ASSERT_EQ(std::size(cases), allMuscles().size());
  for (const Case& c : cases) EXPECT_EQ(Describe::muscleName(c.muscle), c.name);
  EXPECT_EQ(displayName(Equipment::barbell), "Barbell");
  EXPECT_EQ(displayName(Equipment::dumbbell), "Dumbbell");
  EXPECT_EQ(displayName(Equipment::cable), "Cable");
  EXPECT_EQ(displayName(Equipment::machine), "Machine");
  EXPECT_EQ(displayName(Equipment::smith), "Smith machine");
  EXPECT_EQ(displayName(Equipment::bodyweight), "Bodyweight");
}

TEST(DescribeTest, DefinitionTexts) {
  struct Case {
    Muscle primary;
    Equipment equipment;
    const char* summary;
  };
  const Case cases[] = {
      {Muscle::lats, Equipment::barbell, "Back, Barbell"},   {Muscle::glutes, Equipment::smith, "Legs, Smith machine"},
      {Muscle::chest, Equipment::cable, "Chest, Cable"},     {Muscle::rearDelts, Equipment::machine, "Shoulders, Machine"},
      {Muscle::forearms, Equipment::dumbbell, "Arms, Dumbbell"}, {Muscle::abs, Equipment::bodyweight, "Core, Bodyweight"},
      {Muscle::lowerBack, Equipment::barbell, "Back, Barbell"},  {Muscle::calves, Equipment::machine, "Legs, Machine"},
  };
  for (const Case& c : cases) {
    ExerciseDefinition d;
    d.primary = c.primary;
    d.equipment = c.equipment;
    EXPECT_EQ(summary(d), c.summary);
  }
  ExerciseDefinition d;
  d.name = "Seated EZ-Bar Curl";
  EXPECT_EQ(sentenceName(d), "Seated EZ-bar curl");
  // Every catalogue name has a sentence form and a summary.
  for (const ExerciseDefinition& e : ExerciseLibrary::all()) {
    EXPECT_FALSE(sentenceName(e).empty()) << e.id;
    EXPECT_NE(summary(e).find(", "), std::string::npos) << e.id;
  }
}

}  // namespace
}  // namespace kova
