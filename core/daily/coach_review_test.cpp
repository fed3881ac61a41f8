/*
 * Checks the coach's review and its evidence against a fixed noon in UTC, so day keys and expected
 * texts do not depend on when the tests run. Small helpers fill a document with weigh-ins, meals
 * and workouts placed by their day offset from that noon, and then make a review due by dating the
 * last one a week back. The review tests compare the stored shift, day and finding; the evidence
 * tests read the gathered numbers directly. Data that could trigger a rule other than the one
 * under test is left out or made harmless.
 */
#include "core/daily/coach_review.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/daily/food_targets.h"
#include "core/model/day_key.h"

namespace kova {
namespace {

const Calendar utc = Calendar::utc();
// Noon keeps a call one hour later on the same day key.
const Date now = *utc.date(2026, 3, 20, 12, 0);

// A negative n lies before today: −7 gives 2026-03-13.
std::string dayKey(int n) {
  return DayKey::key(DayKey::adding(n, now, utc), utc);
}

// Onboarded, 80 kg, losing towards 75 kg (a planned −0.4 kg a week), training three days a week.
AppData onboarded(std::optional<double> goal = 75) {
  AppData data;
  data.settings.hasOnboarded = true;
  data.settings.bodyweight = 80;
  data.settings.goalWeight = goal;
  data.settings.trainingWeekdays = {2, 4, 6};
  return data;
}

// Weigh-ins on the given days (0 = today, negative before it) on a line of `pace` kg a week.
void weigh(AppData& data, double pace, const std::vector<int>& days) {
  // Past days have a negative n, so a falling pace makes them heavier: −0.4 a week gives 80.4 kg
  // at n = −7 and 80 kg today. A day listed twice overwrites its own record and stays one
  // weigh-in.
  for (int n : days) data.days[dayKey(n)].bodyWeight = 80 + pace / 7 * n;
}

void weighEveryDay(AppData& data, double pace) {
  std::vector<int> days;
  for (int n = 0; n >= -20; --n) days.push_back(n);
  weigh(data, pace, days);
}

// Calls for the same day add separate meals, which the review has to sum. The id comes from the
// length of the list, so it stays distinct as long as meals are only appended.
void eat(AppData& data, int n, int64_t calories) {
  Date at = DayKey::adding(n, now, utc) + 13 * 3600;
  data.meals.push_back(Meal{"m" + std::to_string(data.meals.size()), dayKey(n), at, "Lunch", "", calories, 0, 0, 0, at});
}

// The hour can carry a fraction: 23.9 starts at 23:54, and the hour-long workout then ends on the
// following day.
void train(AppData& data, int n, double hour = 18) {
  Date at = DayKey::adding(n, now, utc) + hour * 3600;
  data.sessions.push_back(WorkoutSession::make("w" + std::to_string(data.sessions.size()), std::nullopt, "Push", at,
                                               at + 3600, {}, std::nullopt));
}

// A state reviewed a week ago, ready for the next review.
void reviewedWeekAgo(AppData& data, int64_t shift = 0) {
  // The goal is copied from the settings, so they must hold the wanted goal before this call. A
  // different goal in the state would cause a reset instead of a review.
  data.settings.coach = CoachState{shift, dayKey(-7), "", data.settings.goalWeight};
}

// The steps share one document, and each starts from the state the step before it left.
TEST(CoachReviewTest, StartsResetsAndRemovesTheState) {
  AppData data = onboarded();
  data.settings.hasOnboarded = false;
  EXPECT_FALSE(Coach::review(data, now, utc));
  EXPECT_FALSE(data.settings.coach);

  data.settings.hasOnboarded = true;
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach, (CoachState{0, "2026-03-20", "", 75}));
  // A second call on the same day changes nothing.
  EXPECT_FALSE(Coach::review(data, now + 3600, utc));
  EXPECT_EQ(data.settings.coach, (CoachState{0, "2026-03-20", "", 75}));

  // A new goal weight resets the state at once, dropping the shift.
  data.settings.coach->calorieShift = -200;
  // The state still remembers 75 kg, and that difference is what the review notices. Removing the
  // goal below counts as a change too.
  data.settings.goalWeight = 72;
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach, (CoachState{0, "2026-03-20", "", 72}));
  data.settings.goalWeight.reset();
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach, (CoachState{0, "2026-03-20", "", std::nullopt}));

  // A hand-set calorie target removes the state; automatic calories start a new one.
  data.settings.coach->calorieShift = 150;
  data.settings.calorieTarget = 2000;
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_FALSE(data.settings.coach);
  // With the state already gone there is nothing to remove, so the call reports no write.
  EXPECT_FALSE(Coach::review(data, now, utc));
  data.settings.calorieTarget.reset();
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach, (CoachState{0, "2026-03-20", "", std::nullopt}));
}

TEST(CoachReviewTest, WaitsAWeekBetweenReviews) {
  AppData data = onboarded();
  weighEveryDay(data, -0.4);
  // Six days is one short of a due review, although the weigh-ins would allow one.
  data.settings.coach = CoachState{0, dayKey(-6), "", 75};
  EXPECT_FALSE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach->reviewedOn, dayKey(-6));

  data.settings.coach->reviewedOn = dayKey(-7);
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach, (CoachState{0, "2026-03-20", "Falling about 0.4 kg a week: on track.", 75}));

  // A review day after today is reviewed at once.
  data.settings.coach->reviewedOn = dayKey(1);
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach->reviewedOn, "2026-03-20");

  // A text that is no day key gives no age in days, so no review falls due and the text stays as
  // it is.
  data.settings.coach->reviewedOn = "someday";
  EXPECT_FALSE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach->reviewedOn, "someday");
}

TEST(CoachReviewTest, TooFewWeighInsKeepTheShiftAndMoveTheDay) {
  AppData data = onboarded();
  // The three weigh-ins span 10 days, which is long enough, so it is their number that falls short
  // of 4.
  weigh(data, -0.2, {0, -5, -10});
  reviewedWeekAgo(data, -150);
  EXPECT_TRUE(Coach::review(data, now, utc));
  EXPECT_EQ(data.settings.coach,
            (CoachState{-150, "2026-03-20", "Too few weigh-ins to tell how your weight is moving.", 75}));
  EXPECT_EQ(Coach::targets(data.settings).finding, "Too few weigh-ins to tell how your weight is moving.");
}

TEST(CoachReviewTest, PaceFindings) {
  struct Case {
    std::optional<double> goal;
    double pace;
    int64_t shift;
    int64_t newShift;
    std::string finding;
  };
  // The gap between measured and planned pace sets the step: 0.1 kg is still on track, 0.11 moves
  // 50, 0.2 moves 100 and 0.5 moves 200. A pace above the plan lowers the calories, one below it
  // raises them. Near the limit only the rest of the way is taken and reported, so 650 plus a step
  // of 100 becomes 700, "up 50". The text rounds the pace, but the step does not: −0.51 reads as
  // 0.5 and still moves.
  const Case cases[] = {
      // Losing towards 75 kg: planned −0.4 kg a week.
      {75, -0.2, 0, -100, "Falling about 0.2 kg a week, faster than planned: calories down 100."},
      {75, -0.6, 0, 100, "Falling about 0.6 kg a week, slower than planned: calories up 100."},
      {75, -0.5, 0, 0, "Falling about 0.5 kg a week: on track."},
      {75, -0.3, -50, -50, "Falling about 0.3 kg a week: on track."},
      {75, -0.51, 0, 50, "Falling about 0.5 kg a week, slower than planned: calories up 50."},
      {75, -0.55, 0, 100, "Falling about 0.6 kg a week, slower than planned: calories up 100."},
      {75, -0.9, 0, 200, "Falling about 0.9 kg a week, slower than planned: calories up 200."},
      {75, -0.6, 700, 700, "Falling about 0.6 kg a week. The calories are as far from the start as they go."},
      {75, -0.6, 650, 700, "Falling about 0.6 kg a week, slower than planned: calories up 50."},
      {75, 0.2, -600, -700, "Rising about 0.2 kg a week, faster than planned: calories down 100."},
      // Holding: planned 0.
      {std::nullopt, 0.02, 0, 0, "Holding steady: on track."},
      {std::nullopt, 0.3, 0, -150, "Rising about 0.3 kg a week, faster than planned: calories down 150."},
      // Gaining towards 85 kg: planned +0.2 kg a week.
      {85, 0.6, 0, -200, "Rising about 0.6 kg a week, faster than planned: calories down 200."},
  };
  for (const Case& c : cases) {
    AppData data = onboarded(c.goal);
    // Eight training days against 6 planned keep the training rule out of the gaining row. No
    // meals are logged, so there is no mean intake to hold the shift either.
    for (int n = -14; n <= 0; n += 2) train(data, n);
    weighEveryDay(data, c.pace);
    reviewedWeekAgo(data, c.shift);
    EXPECT_TRUE(Coach::review(data, now, utc));
    EXPECT_EQ(data.settings.coach, (CoachState{c.newShift, "2026-03-20", c.finding, c.goal})) << c.pace;
  }
}

TEST(CoachReviewTest, IntakeOffTheTargetKeepsTheShift) {
  struct Case {
    double pace;
    int64_t eaten;
    std::string finding;
  };
  // The target is 2350 kcal: 2800 to hold 80 kg, 450 fewer to lose.
  const Case cases[] = {
      {-0.6, 2000,
       "Falling about 0.6 kg a week, slower than planned. You logged about 2,000 of 2,350 kcal a day: reach the "
       "target first."},
      {-0.2, 2600,
       "Falling about 0.2 kg a week, faster than planned. You logged about 2,600 of 2,350 kcal a day: come down "
       "to the target first."},
  };
  for (const Case& c : cases) {
    AppData data = onboarded();
    weighEveryDay(data, c.pace);
    // Five days are the fewest that give a mean intake, and both amounts lie above the 1,400 kcal
    // a day needs to count as logged.
    for (int n = -1; n >= -5; --n) eat(data, n, c.eaten);
    reviewedWeekAgo(data, 0);
    EXPECT_TRUE(Coach::review(data, now, utc));
    EXPECT_EQ(data.settings.coach->finding, c.finding);
    EXPECT_EQ(data.settings.coach->calorieShift, 0);
  }
  // Eating close to the target lets the shift move.
  AppData data = onboarded();
  weighEveryDay(data, -0.6);
  // 50 kcal under the target is close enough, so the pace alone decides.
  for (int n = -1; n >= -5; --n) eat(data, n, 2300);
  reviewedWeekAgo(data, 0);
  Coach::review(data, now, utc);
  EXPECT_EQ(data.settings.coach->calorieShift, 100);
}

TEST(CoachReviewTest, GainingAsksToTrainFirst) {
  // Three training weekdays make 6 planned workouts in two weeks. Two trained days hold the shift,
  // while three, half of the plan, let it rise by 100.
  for (auto [trainedDays, shift] : {std::pair{2, 0}, {3, 100}}) {
    AppData data = onboarded(85);
    // A flat weight is 0.2 kg a week below the planned gain, which calls for 100 kcal more.
    weighEveryDay(data, 0);
    for (int i = 0; i < trainedDays; ++i) {
      train(data, -2 * i, 7);
      train(data, -2 * i, 19);  // two workouts on one day count once
    }
    reviewedWeekAgo(data, 0);
    Coach::review(data, now, utc);
    EXPECT_EQ(data.settings.coach->calorieShift, shift) << trainedDays;
    if (trainedDays == 2) {
      EXPECT_EQ(data.settings.coach->finding,
                "Holding steady, slower than planned, with 2 of 6 workouts done. Train first: the calories stay.");
    } else {
      EXPECT_EQ(data.settings.coach->finding, "Holding steady, slower than planned: calories up 100.");
    }
  }
  // Never while losing.
  AppData losing = onboarded(75);
  // No workout is logged here at all, and the shift still moves.
  weighEveryDay(losing, -0.2);
  reviewedWeekAgo(losing, 0);
  Coach::review(losing, now, utc);
  EXPECT_EQ(losing.settings.coach->calorieShift, -100);
}

TEST(CoachEvidenceTest, WeighInsAndPace) {
  struct Case {
    std::vector<int> days;
    bool hasPace;
  };
  // The rows sit on both sides of the two limits, 4 weigh-ins and 9 days. The second lists −3
  // twice, which leaves nine weigh-ins over 8 days. The last has its newest weigh-in 11 days back
  // and still gives a pace.
  const Case cases[] = {
      {{0, -10, -20}, false},
      {{-1, -2, -3, -4, -5, -6, -7, -8, -9, -3}, false},  // within 8 days
      {{0, -1, -2, -3, -4, -5, -6, -7, -8}, false},
      {{0, -3, -6, -9}, true},
      {{-11, -14, -17, -20}, true},
  };
  for (const Case& c : cases) {
    AppData data = onboarded();
    weigh(data, -0.35, c.days);
    // 90 kg is far off the line, so counting this day or tomorrow's would show in the slope.
    data.days[dayKey(-21)].bodyWeight = 90;  // three weeks back: not looked at
    data.days[dayKey(1)].bodyWeight = 90;
    Coach::Evidence e = Coach::gatherEvidence(data, now, utc);
    EXPECT_EQ(e.pace.has_value(), c.hasPace) << c.days.size();
    if (c.hasPace) {
      EXPECT_NEAR(*e.pace, -0.35, 1e-9);
    }
  }
  AppData data = onboarded();
  weigh(data, 0, {0, -4, -9, -20});
  // Both ends of the window, today and day −20, are counted.
  EXPECT_EQ(Coach::gatherEvidence(data, now, utc).weighIns, 4);
}

TEST(CoachEvidenceTest, LoggedDaysIntakeAndTraining) {
  AppData data = onboarded();
  data.settings.trainingWeekdays = {2, 3, 4, 5, 6};
  // Half the maintenance estimate of 80 kg is 1400 kcal.
  eat(data, -1, 1000);
  // Together with the 1,000 before it this reaches exactly 1,400, which is enough; the 1,399 of
  // the next day is not.
  eat(data, -1, 400);
  eat(data, -2, 1399);
  eat(data, -3, 2000);
  eat(data, -14, 2500);
  eat(data, 0, 3000);    // today is not counted
  eat(data, -15, 3000);  // nor a day more than 14 back
  Coach::Evidence e = Coach::gatherEvidence(data, now, utc);
  // Days −1, −3 and −14 count.
  EXPECT_EQ(e.loggedDays, 3);
  EXPECT_EQ(e.intake, std::nullopt);
  eat(data, -5, 1500);
  e = Coach::gatherEvidence(data, now, utc);
  EXPECT_EQ(e.loggedDays, 4);
  EXPECT_EQ(e.intake, std::nullopt);
  eat(data, -6, 2000);
  e = Coach::gatherEvidence(data, now, utc);
  EXPECT_EQ(e.loggedDays, 5);
  // The mean is 9,400 ÷ 5 = 1,880 kcal, with the 1,399 day and both 3,000 days left out.
  EXPECT_DOUBLE_EQ(*e.intake, (1400 + 2000 + 2500 + 1500 + 2000) / 5.0);

  train(data, -14, 0);
  train(data, -15, 23.9);
  train(data, 0, 23.9);
  train(data, 1, 0);
  train(data, -3, 8);
  train(data, -3, 18);
  e = Coach::gatherEvidence(data, now, utc);
  // Days −14, −3 and 0 count. A workout belongs to the day it starts on, so today's at 23:54
  // counts although it ends tomorrow, and the one starting on day −15 does not.
  EXPECT_EQ(e.trained, 3);
  EXPECT_EQ(e.planned, 10);
  // The body weight in the settings is not a weigh-in.
  EXPECT_EQ(e.weighIns, 0);
  EXPECT_EQ(e.pace, std::nullopt);
}

}  // namespace
}  // namespace kova
