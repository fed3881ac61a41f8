/*
 * Checks the calendar week shown to the user, together with the short titles and spoken lines its
 * days are made of. The week tests start from the same renamed three-workout program, change its
 * sessions, day plans or training weekdays, and ask for the week at a fixed Berlin time in March
 * 2026. Days are compared as whole values, so key, letter, label, state and today flag must agree
 * together. Expected titles and suggestions are computed through `Workouts::planned`, so the tests
 * pin which workout is chosen and not how long it takes.
 */
#include "core/workouts/training_week.h"

#include <gtest/gtest.h>

#include "core/base/calendar_test_support.h"
#include "core/workouts/session_stamps.h"
#include "core/workouts/workouts_test_support.h"

namespace kova {
namespace {

using namespace workouts_test;
using State = TrainingDay::State;

// A wall-clock time in Berlin: the week's days are the caller's calendar days.
Date berlinAt(int month, int day, int hour, int minute = 0) {
  // Dereferenced without a check, so pass only dates and times that exist.
  return *testing::berlin().date(2026, month, day, hour, minute);
}

TrainingDay day(std::string key, std::string weekday, std::string label, State state, bool isToday = false) {
  // Taken before `weekday` is moved from below. One byte is a whole letter because the English
  // weekday names are ASCII.
  std::string letter = weekday.substr(0, 1);
  return TrainingDay{std::move(key), std::move(letter), std::move(weekday), std::move(label), state, isToday};
}

// The default program (three full-body workouts; training on Monday, Wednesday and Friday) with
// workouts renamed so the days tell them apart.
AppData threeWorkouts() {
  AppData data = AppData::decode("{}");
  // Makes indexes 0 to 2 valid for the renames below, whatever length the decoded list has.
  data.program.workouts.resize(3);
  data.program.workouts[0].name = "Push A";
  data.program.workouts[1].name = "Pull B";
  data.program.workouts[2].name = "Legs C";
  return data;
}

// `workout` is an index into the program and is not range-checked. Without it the session belongs
// to no program workout and keeps the name passed in; with it, an explicit name still wins over
// the workout's.
WorkoutSession done(const AppData& data, std::string id, Date startedAt, std::optional<int64_t> workout,
                    std::string name = "") {
  std::optional<std::string> workoutID;
  if (workout) {
    workoutID = data.program.workouts[static_cast<std::size_t>(*workout)].id;
    if (name.empty()) name = data.program.workouts[static_cast<std::size_t>(*workout)].name;
  }
  return session(std::move(id), startedAt.sinceReference, {}, std::move(workoutID), std::move(name));
}

// Replaces the day's whole plan, leaving its other three fields unset, so a second call for the
// same key overwrites the first.
void planTraining(AppData& data, const std::string& key, bool training) {
  data.updateDay(key, [&](DayRecord& r) { r.plan = DayPlan{std::nullopt, training, std::nullopt, std::nullopt}; });
}

// Uses the full workout name: index 1 gives "Pull B (about … min)", while the day label for the
// same workout is "Pull". The minutes depend on `data`, so call it with the data the week was
// computed from.
std::string title(const AppData& data, int64_t index) {
  return data.program.workouts[static_cast<std::size_t>(index)].name + " (about " +
         std::to_string(Workouts::planned(index, data)->minutes()) + " min)";
}

// Words are split at spaces and joined with single ones; a last word of one character is dropped
// unless it is the only word; the first letter is upper case and the rest lower. So "Upper A"
// loses its A, "Upper AB" keeps both letters as "ab", and a lone "A" stays.
TEST(ShortTitle, DropsTheRotationLetterAndCasesLikeASentence) {
  const struct {
    const char* name;
    const char* title;
  } cases[] = {
      {"Upper A", "Upper"},
      {"Full Body B", "Full body"},
      {"PUSH", "Push"},
      {"A", "A"},
      {"", ""},
      {"Legs B", "Legs"},
      {"Pull-Day", "Pull-day"},
      {"Push  A", "Push"},
      {"  upper   body  A ", "Upper body"},
      {"Upper AB", "Upper ab"},
      {"Full Body 2", "Full body"},
      {"Upper\tA", "Upper\ta"},                      // only spaces split words
      {"Legs e\xCC\x81", "Legs"},                     // e + combining acute is one character
      {"\xC3\xA9lan VITAL", "\xC3\x89lan vital"},     // "élan" → "Élan"
      {"   ", ""},
  };
  // The quotes keep empty and blank names visible in a failure message.
  for (const auto& c : cases) EXPECT_EQ(Training::shortTitle(c.name), c.title) << '"' << c.name << '"';
}

// The label is read out only for done and planned days. A missed day says "planned, missed"
// instead of its label and a rest day says "rest day"; "today" comes last in either case.
TEST(SpokenLabel, ReadsTheDayOutInOneLine) {
  const struct {
    TrainingDay day;
    const char* spoken;
  } cases[] = {
      {day("2026-03-09", "Monday", "Upper", State::done), "Monday, Upper, done"},
      {day("2026-03-09", "Monday", "Upper", State::done, true), "Monday, Upper, done, today"},
      {day("2026-03-10", "Tuesday", "Lower", State::planned), "Tuesday, Lower, planned"},
      {day("2026-03-10", "Tuesday", "Lower", State::planned, true), "Tuesday, Lower, planned, today"},
      {day("2026-03-11", "Wednesday", "Missed", State::missed), "Wednesday, planned, missed"},
      {day("2026-03-15", "Sunday", "Rest", State::rest), "Sunday, rest day"},
      {day("2026-03-15", "Sunday", "Rest", State::rest, true), "Sunday, rest day, today"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.day.spokenLabel(), c.spoken);
}

TEST(TrainingWeek, TuesdayAfterADoneMondayPlansTheRotationFromTheSuggestion) {
  AppData data = threeWorkouts();
  // 00:30 on Monday in Berlin is still Sunday in UTC.
  data.sessions = {done(data, "M", berlinAt(3, 9, 0, 30), 0)};
  // A workout in progress is not finished: today stays as it is.
  data.activeSession = done(data, "T", berlinAt(3, 10, 9), 1);
  // Secures the premise: workout 0 was finished last, so the rotation suggests 1, and the running
  // session of workout 1 does not push it on to 2.
  ASSERT_EQ(Workouts::next(data, berlinAt(3, 10, 10)), Workouts::planned(1, data));

  const TrainingWeek week = Training::week(data, berlinAt(3, 10, 10), testing::berlin());
  EXPECT_EQ(week.days, (std::vector<TrainingDay>{
                           day("2026-03-09", "Monday", "Push", State::done),
                           day("2026-03-10", "Tuesday", "Rest", State::rest, true),
                           day("2026-03-11", "Wednesday", "Pull", State::planned),
                           day("2026-03-12", "Thursday", "Rest", State::rest),
                           day("2026-03-13", "Friday", "Legs", State::planned),
                           day("2026-03-14", "Saturday", "Rest", State::rest),
                           day("2026-03-15", "Sunday", "Rest", State::rest),
                       }));
  EXPECT_EQ(week.done, 1);
  // Done days count as planned too: Monday plus the coming Wednesday and Friday make 3, hence a
  // progress of 1/3.
  EXPECT_EQ(week.planned, 3);
  EXPECT_DOUBLE_EQ(week.progress(), 1.0 / 3.0);
  EXPECT_EQ(week.nextWhen, "TOMORROW");
  EXPECT_EQ(week.nextTitle, title(data, 1));
  // Tuesday is no training day, so `today` is empty while `next` still carries the suggestion.
  EXPECT_FALSE(week.today);
  EXPECT_EQ(week.next, Workouts::planned(1, data));
}

TEST(TrainingWeek, TodaysWorkoutIsAnnouncedAsTodayAndTheRotationWraps) {
  AppData data = threeWorkouts();
  data.sessions = {done(data, "M", berlinAt(3, 9, 8), 0)};
  planTraining(data, "2026-03-15", true);  // Sunday too: after C comes A again

  const TrainingWeek week = Training::week(data, berlinAt(3, 11, 7), testing::berlin());
  // Stops here on a wrong size, as the lines below index up to 6.
  ASSERT_EQ(week.days.size(), 7u);
  EXPECT_EQ(week.days[2], day("2026-03-11", "Wednesday", "Pull", State::planned, true));
  EXPECT_EQ(week.days[2].spokenLabel(), "Wednesday, Pull, planned, today");
  EXPECT_EQ(week.days[4], day("2026-03-13", "Friday", "Legs", State::planned));
  EXPECT_EQ(week.days[6], day("2026-03-15", "Sunday", "Push", State::planned));
  // Monday done, then Wednesday, Friday and the added Sunday ahead: 1 + 3 = 4.
  EXPECT_EQ(week.planned, 4);
  EXPECT_EQ(week.nextWhen, "TODAY");
  EXPECT_EQ(week.nextTitle, title(data, 1));
  EXPECT_EQ(week.today, Workouts::planned(1, data));
  EXPECT_EQ(week.next, week.today);
}

TEST(TrainingWeek, ADoneTodayNamesTheNextTrainingDayByItsWeekday) {
  AppData data = threeWorkouts();
  // Two sessions today: the label follows the stored order, the rotation the newest start.
  data.sessions = {done(data, "M", berlinAt(3, 9, 8), 0), done(data, "W1", berlinAt(3, 11, 18), 1),
                   done(data, "W2", berlinAt(3, 11, 7), std::nullopt, "Easy stretch")};

  const TrainingWeek week = Training::week(data, berlinAt(3, 11, 20), testing::berlin());
  // W2 is stored last, so its name is shown although W1 started eleven hours later.
  EXPECT_EQ(week.days[2], day("2026-03-11", "Wednesday", "Easy stretch", State::done, true));
  // W1 has the newest start and was workout 1, so the rotation goes on with 2.
  EXPECT_EQ(week.days[4], day("2026-03-13", "Friday", "Legs", State::planned));
  // Counts days, not sessions: three sessions fall on two days.
  EXPECT_EQ(week.done, 2);
  EXPECT_EQ(week.planned, 3);
  EXPECT_FALSE(week.today);
  // Two days ahead, so the weekday is named instead of "TOMORROW".
  EXPECT_EQ(week.nextWhen, "FRIDAY");
  EXPECT_EQ(week.nextTitle, title(data, 2));
  EXPECT_EQ(week.next, Workouts::planned(2, data));
}

TEST(TrainingWeek, PastDaysAreMissedOrRestByTheirEffectiveGoal) {
  AppData data = threeWorkouts();
  planTraining(data, "2026-03-11", false);  // Wednesday planned off
  // A session on a day without training still makes it done and counts as planned.
  data.sessions = {done(data, "T", berlinAt(3, 10, 8), std::nullopt, "Extra Arms")};

  const TrainingWeek week = Training::week(data, berlinAt(3, 12, 10), testing::berlin());
  EXPECT_EQ(week.days[0], day("2026-03-09", "Monday", "Missed", State::missed));
  EXPECT_EQ(week.days[1], day("2026-03-10", "Tuesday", "Extra arms", State::done));
  EXPECT_EQ(week.days[2], day("2026-03-11", "Wednesday", "Rest", State::rest));
  EXPECT_EQ(week.days[3], day("2026-03-12", "Thursday", "Rest", State::rest, true));
  // The extra session belongs to no program workout and does not move the rotation, which still
  // begins at 0.
  EXPECT_EQ(week.days[4], day("2026-03-13", "Friday", "Push", State::planned));
  EXPECT_EQ(week.done, 1);
  // The missed Monday, the done Tuesday and the coming Friday. Wednesday drops out because its own
  // plan overrides the weekday setting.
  EXPECT_EQ(week.planned, 3);
  EXPECT_EQ(week.nextWhen, "TOMORROW");
  EXPECT_EQ(week.nextTitle, title(data, 0));
}

TEST(TrainingWeek, WithoutProgramWorkoutsNothingIsPlannedOrAnnounced) {
  AppData data = threeWorkouts();
  data.program.workouts.clear();

  const TrainingWeek week = Training::week(data, berlinAt(3, 11, 10), testing::berlin());
  // A past training day is judged by its goal alone, so it is missed even with no workout to do.
  // Today and Friday turn into rest instead, which leaves Monday as the one planned day.
  EXPECT_EQ(week.days[0], day("2026-03-09", "Monday", "Missed", State::missed));
  EXPECT_EQ(week.days[2], day("2026-03-11", "Wednesday", "Rest", State::rest, true));
  EXPECT_EQ(week.days[4], day("2026-03-13", "Friday", "Rest", State::rest));
  EXPECT_EQ(week.planned, 1);
  EXPECT_EQ(week.nextWhen, "");
  EXPECT_EQ(week.nextTitle, "");
  EXPECT_FALSE(week.today);
  EXPECT_FALSE(week.next);
}

TEST(TrainingWeek, WithNoTrainingDayLeftTheAnnouncementLooksUpToTwentyDaysPastMonday) {
  AppData data = threeWorkouts();
  data.settings.trainingWeekdays = {2};  // Mondays only
  data.sessions = {done(data, "M", berlinAt(3, 9, 8), 0)};
  const Date tuesday = berlinAt(3, 10, 10);

  TrainingWeek week = Training::week(data, tuesday, testing::berlin());
  EXPECT_EQ(week.planned, 1);
  EXPECT_EQ(week.nextWhen, "MONDAY");
  EXPECT_EQ(week.nextTitle, title(data, 1));
  EXPECT_EQ(week.next, Workouts::planned(1, data));

  planTraining(data, "2026-03-16", false);  // the Monday after is off: the one after that
  week = Training::week(data, tuesday, testing::berlin());
  EXPECT_EQ(week.nextWhen, "MONDAY");
  // Still workout 1: a training day planned off does not advance the rotation.
  EXPECT_EQ(week.nextTitle, title(data, 1));

  planTraining(data, "2026-03-23", false);  // nothing within 20 days of Monday
  // Monday 9 March plus 20 days is 29 March, so the 30th lies one day outside the search and even
  // an explicit plan there is not announced.
  planTraining(data, "2026-03-30", true);
  week = Training::week(data, tuesday, testing::berlin());
  EXPECT_EQ(week.nextWhen, "");
  EXPECT_EQ(week.nextTitle, "");
  // The suggestion does not depend on finding a day for it.
  EXPECT_EQ(week.next, Workouts::planned(1, data));
}

TEST(TrainingWeek, ProgressIsZeroForARestWeekAndOneWhenEveryTrainingDayIsDone) {
  AppData data = threeWorkouts();
  // The week in which the clocks move forward, viewed on its Sunday.
  const Date sunday = berlinAt(3, 29, 20);
  data.sessions = {done(data, "M", berlinAt(3, 23, 8), 0), done(data, "W", berlinAt(3, 25, 8), 1),
                   done(data, "F", berlinAt(3, 27, 8), 2)};
  TrainingWeek week = Training::week(data, sunday, testing::berlin());
  // Sunday 29 March has only 23 hours in Berlin, yet the week must still hold seven calendar days.
  ASSERT_EQ(week.days.size(), 7u);
  EXPECT_EQ(week.days.front().key, "2026-03-23");
  EXPECT_EQ(week.days.back(), day("2026-03-29", "Sunday", "Rest", State::rest, true));
  EXPECT_EQ(week.done, 3);
  EXPECT_EQ(week.planned, 3);
  EXPECT_EQ(week.progress(), 1.0);
  // The next training day is the Monday after, which is tomorrow.
  EXPECT_EQ(week.nextWhen, "TOMORROW");
  // The newest session was workout 2, the last one, so the rotation wraps to 0.
  EXPECT_EQ(week.nextTitle, title(data, 0));

  data.sessions.clear();
  data.settings.trainingWeekdays.clear();
  week = Training::week(data, sunday, testing::berlin());
  EXPECT_EQ(week.planned, 0);
  // With nothing planned the ratio would be 0/0; the expected answer is 0.
  EXPECT_EQ(week.progress(), 0.0);
  EXPECT_EQ(week.nextWhen, "");
}

}  // namespace
}  // namespace kova
