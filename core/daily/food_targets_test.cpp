/*
 * Pins down the food targets that Coach::targets derives from a weight, an optional goal weight, a
 * coach state and values set by hand. The target tests build a Settings, usually through
 * `weighing`, and compare the numbers together with the exact English texts, so a change of
 * wording fails here just as a change of formula does. The last tests cover the text form of the
 * parts and the two calls that write settings: one stores or refuses a goal weight, the other
 * clears what was set by hand.
 */
#include "core/daily/food_targets.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/daily/nutrition.h"

namespace kova {
namespace {

using Part = FoodTargets::Part;

Settings weighing(double kg, std::optional<double> goal = std::nullopt) {
  Settings s;
  s.bodyweight = kg;
  s.goalWeight = goal;
  return s;
}

TEST(FoodTargetsTest, WorkedValues) {
  struct Case {
    double weight;
    std::optional<double> goal;
    int64_t calories, protein, fat, carbs;
    std::string aim, reason;
  };
  // The numbers of a row depend on each other: at 80 kg, 160 g of protein at 4 kcal and 80 g of
  // fat at 9 kcal leave 1440 of the 2800 kcal, which is 360 g of carbs. At 200 kg, 35 × 200 would
  // be 7000, so that row shows the ceiling of 6000.
  const Case cases[] = {
      {80, std::nullopt, 2800, 160, 80, 360, "Holding 80 kg", "About 35 kcal per kg to hold 80 kg."},
      {80, 75, 2350, 175, 65, 265, "Losing to 75 kg, about 0.4 kg a week",
       "About 35 kcal per kg to hold 80 kg, and 450 fewer to lose."},
      {80, 85, 3000, 160, 85, 400, "Gaining to 85 kg, about 0.2 kg a week",
       "About 35 kcal per kg to hold 80 kg, and 200 more to gain."},
      {75, std::nullopt, 2600, 150, 70, 345, "Holding 75 kg", "About 35 kcal per kg to hold 75 kg."},
      {200, std::nullopt, 6000, 400, 165, 730, "Holding 200 kg", "About 35 kcal per kg to hold 200 kg."},
      {72.46, std::nullopt, 2500, 145, 70, 325, "Holding 72.5 kg", "About 35 kcal per kg to hold 72.5 kg."},
  };
  for (const Case& c : cases) {
    FoodTargets t = Coach::targets(weighing(c.weight, c.goal));
    EXPECT_EQ(t.calories, c.calories) << c.weight;
    EXPECT_EQ(t.protein, c.protein) << c.weight;
    EXPECT_EQ(t.fat, c.fat) << c.weight;
    EXPECT_EQ(t.carbs, c.carbs) << c.weight;
    EXPECT_EQ(t.aim, c.aim);
    EXPECT_EQ(t.reason, c.reason);
    EXPECT_TRUE(t.isAutomatic());
    EXPECT_EQ(t.finding, "");
    EXPECT_EQ(t.headline(), c.aim);
  }
  // Default settings must give the same calories and protein as the 75 kg row.
  EXPECT_EQ(Nutrition::calorieTarget(Settings{}), 2600);
  EXPECT_EQ(Nutrition::proteinTarget(Settings{}), 150);
}

TEST(FoodTargetsTest, HoldBand) {
  struct Case {
    double goal;
    Coach::Direction direction;
    double pace;
  };
  // A goal less than 0.3 kg away counts as reached, and one exactly 0.3 away does not. The last
  // row is the delicate one: in doubles both 80.3 − 80 and 80 − 79.7 come out slightly below 0.3,
  // so a plain comparison of the difference with 0.3 would call them hold.
  const Case cases[] = {
      {80.29, Coach::Direction::hold, 0},   {79.71, Coach::Direction::hold, 0},
      {80.31, Coach::Direction::gain, 0.2}, {79.69, Coach::Direction::lose, -0.4},
      {80.3, Coach::Direction::gain, 0.2},  {79.7, Coach::Direction::lose, -0.4},
  };
  for (const Case& c : cases) {
    auto [direction, pace] = Coach::direction(weighing(80, c.goal));
    EXPECT_EQ(direction, c.direction) << c.goal;
    EXPECT_DOUBLE_EQ(pace, c.pace) << c.goal;
  }
  EXPECT_EQ(Coach::direction(weighing(80)).first, Coach::Direction::hold);
  EXPECT_EQ(Coach::targets(weighing(80, 80.29)).aim, "At 80.3 kg: holding it");
  EXPECT_EQ(Coach::targets(weighing(80, 80.29)).calories, 2800);
}

TEST(FoodTargetsTest, ShiftAndFinding) {
  Settings s = weighing(80, 75);
  s.coach = CoachState{-200, "2026-03-01", "Falling about 0.2 kg a week, faster than planned: calories down 100.", 75};
  FoodTargets t = Coach::targets(s);
  // 2800 to hold, less 450 to lose, less the shift of 200.
  EXPECT_EQ(t.calories, 2150);
  EXPECT_EQ(t.aim, "Losing to 75 kg, about 0.4 kg a week");
  EXPECT_EQ(t.reason,
            "About 35 kcal per kg to hold 80 kg, and 450 fewer to lose. 200 fewer from how your weight has moved.");
  EXPECT_EQ(t.finding, s.coach->finding);
  EXPECT_EQ(t.headline(), s.coach->finding);

  s.coach->calorieShift = 150;
  EXPECT_EQ(Coach::targets(s).reason,
            "About 35 kcal per kg to hold 80 kg, and 450 fewer to lose. 150 more from how your weight has moved.");
  // Automatic calories stay within 1200 … 6000 whatever the shift.
  Settings heavy = weighing(200);
  heavy.coach = CoachState{700, "2026-03-01", "", std::nullopt};
  EXPECT_EQ(Coach::targets(heavy).calories, 6000);
  // 35 × 30 is 1050, under the floor of 1200 even before anything is taken off.
  Settings light = weighing(30, 25);
  light.coach = CoachState{-700, "2026-03-01", "", 25};
  EXPECT_EQ(Coach::targets(light).calories, 1200);
}

TEST(FoodTargetsTest, HandSetTargetsAreUsedAsStored) {
  Settings s = weighing(80, 75);
  s.coach = CoachState{-200, "2026-03-01", "A finding", 75};
  s.calorieTarget = 900;  // below the hand-set range: still used as stored
  s.proteinTarget = 150;
  FoodTargets t = Coach::targets(s);
  EXPECT_EQ(t.calories, 900);  // the shift is off
  EXPECT_EQ(t.protein, 150);
  EXPECT_EQ(t.fat, 65);        // the 0.8 g per kg floor
  EXPECT_EQ(t.carbs, 0);       // (900 − 600 − 585) × 0.25 is negative
  EXPECT_EQ(t.reason, "Calories set by hand.");
  EXPECT_EQ(t.finding, "");
  EXPECT_EQ(t.setByHand, (std::set<Part>{Part::calories, Part::protein}));
  EXPECT_FALSE(t.isAutomatic());
  EXPECT_EQ(t.headline(), "You set calories and protein yourself.");

  s.proteinTarget.reset();
  s.carbTarget = 1000;
  s.fatTarget = 5;
  t = Coach::targets(s);
  EXPECT_EQ(t.carbs, 1000);
  EXPECT_EQ(t.fat, 5);
  // Without a hand-set value protein is automatic again, at the 175 g of the 80 to 75 kg row
  // above.
  EXPECT_EQ(t.protein, 175);
  EXPECT_EQ(t.headline(), "You set calories, carbs and fat yourself.");
  s.calorieTarget.reset();
  s.carbTarget.reset();
  // The calories are automatic again and the coach state still holds a finding, yet one hand-set
  // part is enough to take over the headline.
  EXPECT_EQ(Coach::targets(s).headline(), "You set fat yourself.");
}

TEST(FoodTargetsTest, PartTexts) {
  for (Part p : FoodTargets::allParts) EXPECT_EQ(FoodTargets::fromText(FoodTargets::text(p)), p);
  EXPECT_EQ(FoodTargets::text(Part::carbs), "carbs");
  // The match is case-sensitive, and an unknown text gives no part rather than a default.
  EXPECT_EQ(FoodTargets::fromText("Calories"), std::nullopt);
  EXPECT_EQ(FoodTargets::fromText(""), std::nullopt);
}

TEST(FoodTargetsTest, GoalWeight) {
  AppData data;
  Coach::checkGoalWeight(72.46, data);
  EXPECT_EQ(data.settings.goalWeight, 72.5);
  Coach::checkGoalWeight(35, data);
  EXPECT_EQ(data.settings.goalWeight, 35);
  Coach::checkGoalWeight(200, data);
  EXPECT_EQ(data.settings.goalWeight, 200);
  // 34.99 and 200.01 would round to the allowed 35.0 and 200.0, so the range has to be checked
  // before rounding to one decimal. NaN compares false with everything, so a check that only asks
  // whether the weight is too low or too high would let it pass.
  for (double bad : {34.99, 200.01, std::nan(""), -80.0}) {
    try {
      Coach::checkGoalWeight(bad, data);
      ADD_FAILURE() << bad << " was stored";
    } catch (const Nutrition::Refusal& r) {
      EXPECT_STREQ(r.what(), "A weight to reach is between 35 and 200 kg.");
    }
    // A refusal leaves the goal stored before it untouched.
    EXPECT_EQ(data.settings.goalWeight, 200);
  }
  Coach::checkGoalWeight(std::nullopt, data);
  EXPECT_EQ(data.settings.goalWeight, std::nullopt);
}

TEST(FoodTargetsTest, AutomaticTargetsClearTheFourHandSetOnes) {
  AppData data;
  data.settings.calorieTarget = 2000;
  data.settings.proteinTarget = 100;
  data.settings.carbTarget = 200;
  data.settings.fatTarget = 60;
  data.settings.goalWeight = 70;
  Coach::useAutomaticTargets(data);
  EXPECT_FALSE(data.settings.calorieTarget || data.settings.proteinTarget || data.settings.carbTarget ||
               data.settings.fatTarget);
  // The goal weight is not one of the four, so it survives.
  EXPECT_EQ(data.settings.goalWeight, 70);
  EXPECT_TRUE(Coach::targets(data.settings).isAutomatic());
}

}  // namespace
}  // namespace kova
