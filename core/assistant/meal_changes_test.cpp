/*
 * Logs and changes meals at a fixed now and checks the message, the stored meal and the day's
 * totals. The fixture supplies one meal for today, one for yesterday and a favourite, so the
 * expected totals are those amounts plus whatever a test logs. Times in a change are minutes after
 * the day's start, such as 606 for 10:06. The last test leaves the fixture out, because it needs a
 * now just after the clocks go back.
 */
#include "core/assistant/meal_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/daily_changes_test_support.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::berlin;
using testing::countedID;
using testing::kOldStamp;

// Now is 10:00 on 25 December. Today already stands at 1,100 kcal and 68 g protein; yesterday
// has a dinner at 20:00.
class MealChangesTest : public testing::DailyChangeTest {
 protected:
  // The stew's protein is left as the helper sets it, 10 g, which enters yesterday's totals below.
  MealChangesTest() {
    data.meals = {testing::meal("m1", "Eggs", "2026-12-25", 1100), testing::meal("m2", "Stew", "2026-12-24", 700)};
    data.meals[0].at = at(2026, 12, 25, 8, 0);
    data.meals[0].protein = 68;
    data.meals[1].at = at(2026, 12, 24, 20, 0);
    data.favoriteMeals = {testing::favorite("f1", "Shake")};
  }

  // Fields that are not set stay absent, which for an update means "leave as it is".
  static MealChange meal(std::optional<std::string> name, std::optional<int64_t> calories = {},
                         std::optional<int64_t> protein = {}) {
    MealChange m;
    m.name = std::move(name);
    m.calories = calories;
    m.protein = protein;
    return m;
  }
  // Takes the change by value, so a base change can be given several dates and times without being
  // altered.
  static MealChange on(MealChange m, std::optional<std::string> date, std::optional<int64_t> time) {
    m.date = std::move(date);
    m.time = time;
    return m;
  }
  // A new meal goes to the end of the list, so this is the latest one only right after a log.
  const Meal& logged() const { return data.meals.back(); }
};

TEST_F(MealChangesTest, LogMealRefusalsInOrder) {
  MealChange fromUnknown = meal("Soup");
  fromUnknown.favorite = "f9";
  // Two faults at once, a time too far ahead and an unknown favourite; the table expects the time
  // to be refused first.
  MealChange lateFromUnknown = on(fromUnknown, std::nullopt, 606);
  struct Case {
    MealChange change;
    std::string message;
  };
  // 5001 kcal together with 501 g shows that calories are checked before the macros. The last row
  // is noon on 25 October, while 60 days before now is 10:00 on 26 October.
  const std::vector<Case> cases{
      {on(meal("Soup"), "2026-12-5", {}), "\"2026-12-5\" is not a date."},
      {on(meal("Soup"), "2026-12-26", {}), "2026-12-26 has not happened yet."},
      {on(meal("Soup"), std::nullopt, 606), "10:06 has not come yet today."},
      // A date equal to today's key counts as today.
      {on(meal("Soup"), "2026-12-25", 606), "10:06 has not come yet today."},
      {lateFromUnknown, "10:06 has not come yet today."},
      {fromUnknown, "There is no favourite \"f9\"."},
      {meal(" \n "), "A meal needs a name."},
      {meal(std::nullopt), "A meal needs a name."},
      {meal("Soup", 5001), "A meal has between 0 and 5000 kcal."},
      {meal("Soup", -1), "A meal has between 0 and 5000 kcal."},
      {meal("Soup", 5001, 501), "A meal has between 0 and 5000 kcal."},
      {meal("Soup", 100, 501), "Protein, carbs and fat are between 0 and 500 g each."},
      {meal("Soup", 100, -1), "Protein, carbs and fat are between 0 and 500 g each."},
      {on(meal("Soup"), "2026-10-25", {}), "That is more than 60 days back."},
  };
  for (const Case& c : cases) expectRefused(C::LogMeal{c.change}, c.message);
}

TEST_F(MealChangesTest, LogMealNowWithTheDaysTotal) {
  // 1,100 + 350 kcal and 68 + 12 g give the 1,450 and 80 in the message.
  EXPECT_EQ(made(C::LogMeal{meal("Oatmeal", 350, 12)}),
            "Logged \"Oatmeal\": 350 kcal, 12 g protein. Today stands at 1,450 kcal and 80 g protein. Its id is " +
                countedID(1) + ".");
  EXPECT_EQ(logged(), (Meal{countedID(1), "2026-12-25", now, "Oatmeal", "", 350, 12, 0, 0, now}));

  // Only a name: zero amounts.
  EXPECT_EQ(made(C::LogMeal{meal("Tea")}),
            "Logged \"Tea\": 0 kcal, 0 g protein. Today stands at 1,450 kcal and 80 g protein. Its id is " +
                countedID(2) + ".");
  // The largest amounts are taken.
  MealChange big = meal("Feast", 5000, 500);
  // Exactly 500 g and 5000 kcal are still allowed; the refusals above begin one higher.
  big.carbs = 500;
  big.fat = 500;
  big.note = " big\nday ";
  EXPECT_TRUE(apply(C::LogMeal{big}).applied);
  // The line break became a space and the outer spaces were trimmed.
  EXPECT_EQ(logged().note, "big day");
}

TEST_F(MealChangesTest, LogMealAtATimeOfToday) {
  // 605 minutes is 10:05, exactly five minutes ahead, so the limit itself is included.
  EXPECT_TRUE(apply(C::LogMeal{on(meal("Soup"), std::nullopt, 605)}).applied);
  EXPECT_EQ(logged().at, at(2026, 12, 25, 10, 5));
  EXPECT_TRUE(apply(C::LogMeal{on(meal("Soup"), "2026-12-25", 420)}).applied);
  EXPECT_EQ(logged().at, at(2026, 12, 25, 7, 0));
  EXPECT_TRUE(apply(C::LogMeal{on(meal("Soup"), "2026-12-25", std::nullopt)}).applied);
  // Naming today's date without a time means now; noon is used for earlier days alone.
  EXPECT_EQ(logged().at, now);
}

TEST_F(MealChangesTest, LogMealOnAnEarlierDay) {
  // Yesterday already held 700 kcal and 10 g, so 600 and 30 more make 1,300 and 40.
  EXPECT_EQ(made(C::LogMeal{on(meal("Lunch", 600, 30), "2026-12-24", std::nullopt)}),
            "Logged \"Lunch\": 600 kcal, 30 g protein. Yesterday stands at 1,300 kcal and 40 g protein. Its id is " +
                countedID(1) + ".");
  EXPECT_EQ(logged().at, at(2026, 12, 24, 12, 0));
  EXPECT_EQ(logged().day, "2026-12-24");
  // 1410 minutes is 23:30. Nothing else was eaten that day, so its totals are this meal alone.
  EXPECT_EQ(made(C::LogMeal{on(meal("Late", 100, 1), "2026-12-20", 1410)}),
            "Logged \"Late\": 100 kcal, 1 g protein. Sun 20 Dec stands at 100 kcal and 1 g protein. Its id is " +
                countedID(2) + ".");
  EXPECT_EQ(logged().at, at(2026, 12, 20, 23, 30));
  // 60 days back at noon is still inside the window.
  EXPECT_TRUE(apply(C::LogMeal{on(meal("Soup"), "2026-10-26", std::nullopt)}).applied);
}

TEST_F(MealChangesTest, LogMealFromAFavourite) {
  MealChange change = meal(std::nullopt, 600);
  change.favorite = "f1";
  // The calories come from the change, the name and the other amounts from the favourite: 1,100 +
  // 600 kcal and 68 + 32 g.
  EXPECT_EQ(made(C::LogMeal{change}),
            "Logged \"Shake\": 600 kcal, 32 g protein. Today stands at 1,700 kcal and 100 g protein. Its id is " +
                countedID(1) + ".");
  EXPECT_EQ(logged(), (Meal{countedID(1), "2026-12-25", now, "Shake", "", 600, 32, 60, 14, now}));
  // Logging from a favourite with other calories does not alter the favourite.
  EXPECT_EQ(data.favoriteMeals[0], testing::favorite("f1", "Shake"));

  change.name = "Big shake";
  change.note = "after the run";
  // A zero that is given counts as given, so it replaces the favourite's 14 g of fat.
  change.fat = 0;
  EXPECT_TRUE(apply(C::LogMeal{change}).applied);
  EXPECT_EQ(logged(), (Meal{countedID(2), "2026-12-25", now, "Big shake", "after the run", 600, 32, 60, 0, now}));
}

TEST_F(MealChangesTest, UpdateMealRefusalsInOrder) {
  // Breaks two rules, a day ahead and too many calories; the day is expected to be refused first.
  MealChange late = on(meal("Soup"), "2026-12-26", {});
  late.calories = 9000;
  struct Case {
    std::string meal;
    MealChange change;
    std::string message;
  };
  // In the "already like that" rows the values are given but equal what is stored: " Eggs\n" is
  // cleaned to "Eggs", and 1200 minutes is the stew's own 20:00.
  const std::vector<Case> cases{
      {"m9", meal("Soup"), "There is no meal \"m9\"."},
      {"m2", on(meal("Soup"), "2026-12-5", {}), "\"2026-12-5\" is not a date."},
      {"m2", late, "2026-12-26 has not happened yet."},
      // Yesterday's dinner keeps its time of day, which has not come yet today.
      {"m2", on(MealChange{}, "2026-12-25", {}), "20:00 has not come yet today."},
      {"m1", on(MealChange{}, std::nullopt, 606), "10:06 has not come yet today."},
      {"m1", meal(" "), "A meal needs a name."},
      {"m1", meal("Eggs", 5001), "A meal has between 0 and 5000 kcal."},
      {"m1", meal("Eggs", 100, 501), "Protein, carbs and fat are between 0 and 500 g each."},
      {"m2", on(MealChange{}, "2026-10-25", {}), "That is more than 60 days back."},
      // Every field as it was, its stamp included.
      {"m1", meal(" Eggs\n", 1100, 68), "The meal is already like that."},
      {"m2", on(MealChange{}, "2026-12-24", 1200), "The meal is already like that."},
      {"m2", MealChange{}, "The meal is already like that."},
  };
  for (const Case& c : cases) expectRefused(C::UpdateMeal{c.meal, c.change}, c.message);
}

TEST_F(MealChangesTest, UpdateMealInPlace) {
  MealChange change = meal("Omelette", 400, 30);
  change.note = "two eggs";
  EXPECT_EQ(made(C::UpdateMeal{"m1", change}),
            "\"Omelette\" is now 400 kcal, 30 g protein. Today stands at 400 kcal and 30 g protein.");
  // Carbs, fat and the time of day were not in the change and stay at 20, 5 and 8:00, while the
  // stamp becomes now.
  EXPECT_EQ(data.meals[0],
            (Meal{"m1", "2026-12-25", at(2026, 12, 25, 8, 0), "Omelette", "two eggs", 400, 30, 20, 5, now}));
  EXPECT_EQ(data.meals[1].modifiedAt, kOldStamp);

  // A time alone moves the meal within its day.
  EXPECT_EQ(made(C::UpdateMeal{"m1", on(MealChange{}, std::nullopt, 450)}),
            "\"Omelette\" is now 400 kcal, 30 g protein. Today stands at 400 kcal and 30 g protein.");
  // 450 minutes is 7:30, on the same day as before.
  EXPECT_EQ(data.meals[0].at, at(2026, 12, 25, 7, 30));
}

TEST_F(MealChangesTest, UpdateMealToAnotherDay) {
  // Yesterday's 700 kcal and 10 g plus the moved 1,100 and 68 make 1,800 and 78.
  EXPECT_EQ(made(C::UpdateMeal{"m1", on(MealChange{}, "2026-12-24", std::nullopt)}),
            "\"Eggs\" is now 1,100 kcal, 68 g protein. It moved to yesterday. Yesterday stands at 1,800 kcal and 78 g "
            "protein.");
  ASSERT_EQ(data.meals.size(), 2u);
  // The meal keeps its place in the list although its day is now an earlier one.
  EXPECT_EQ(data.meals[0].id, "m1");
  EXPECT_EQ(data.meals[0].day, "2026-12-24");
  // No time was given, so 8:00 carries over to the new day.
  EXPECT_EQ(data.meals[0].at, at(2026, 12, 24, 8, 0));
  EXPECT_EQ(data.meals[0].modifiedAt, now);

  EXPECT_EQ(made(C::UpdateMeal{"m2", on(MealChange{}, "2026-12-22", 1140)}),
            "\"Stew\" is now 700 kcal, 10 g protein. It moved to Tue 22 Dec. Tue 22 Dec stands at 700 kcal and 10 g "
            "protein.");
  // 1140 minutes is 19:00; a given time replaces the meal's own 20:00.
  EXPECT_EQ(data.meals[1].at, at(2026, 12, 22, 19, 0));
}

TEST(MealChangesClock, ATimeIsSecondsAfterTheDaysStartOnADayTheClocksGoBack) {
  testing::CountingIDs ids;
  AppData data;
  const Date now = at(2026, 10, 26, 10, 0);
  MealChange change;
  change.name = "Lunch";
  // The day on which Berlin's clocks go back an hour, seen from the morning after.
  change.date = "2026-10-25";
  // Asserted, because reading the last meal below needs one to exist.
  ASSERT_TRUE(Changes::apply(C::LogMeal{change}, std::nullopt, data, now, berlin()).applied);
  // The day has 25 hours: noon after its first moment is 11:00 on the wall.
  EXPECT_EQ(data.meals.back().at, at(2026, 10, 25, 0, 0) + 43200);
  // 43,200 s is twelve hours, and one of them is the repeated hour, so the wall clock shows 11:00
  // instead of 12:00.
  EXPECT_EQ(data.meals.back().at, at(2026, 10, 25, 11, 0));
}

}  // namespace
}  // namespace kova
