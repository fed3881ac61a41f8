/*
 * The tests build samples for fixed arguments and compare them with values worked out on their
 * own. Where a value is drawn, a test starts its own generator from the same seed and takes the
 * draws in the order the build takes them, including those it has no use for, so a draw added,
 * dropped or moved in the build shows up as a wrong value. The fixture fixes the calendar and the
 * moment and turns a `Flags` into the long argument list. The long span is checked by rules
 * instead of exact numbers, and further tests hand samples to the decoder, the merge and the
 * progress board.
 */
#include "core/progress/demo_data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/base/calendar_test_support.h"
#include "core/daily/focusing.h"
#include "core/model/day_key.h"
#include "core/progress/board.h"
#include "core/progress/demo_generator.h"
#include "core/progress/focus_metrics.h"
#include "core/sync/document_merge.h"
#include "core/training/exercise_library.h"

namespace kova {
namespace {

using DemoData::draw;
using DemoData::sampleData;

// The arguments of a sample after `now`, the calendar and the span.
struct Flags {
  // Tests fill these by position, as in `Flags{40, true, false, 0, false, true}`, so reordering or
  // inserting a field silently changes what those lists mean; add new ones at the end.
  int64_t cardsToday = 40;
  bool trainedToday = false;
  bool workoutInProgress = false;
  double deepWorkToday = 0;
  bool focusRunning = false;
  bool mealsToday = false;
};

class DemoDataTest : public ::testing::Test {
 protected:
  // Must stay above `now`: members are initialised in the order of declaration, and the
  // initialiser of `now` calls `at`, which reads this reference.
  const Calendar& calendar = testing::berlin();
  // Saturday 7 March 2026: the training weekdays are Saturday, Monday, Wednesday and Thursday.
  const Date now = at(2026, 3, 7, 20, 0);

  Date at(int y, int m, int d, int hour, int minute) const { return *calendar.date(y, m, d, hour, minute); }
  Date today(int hour, int minute) const { return at(2026, 3, 7, hour, minute); }

  AppData sample(int64_t days, const Flags& f = {}, std::optional<Date> moment = std::nullopt) const {
    return sampleData(moment.value_or(now), calendar, days, f.cardsToday, f.trainedToday, f.workoutInProgress,
                      f.deepWorkToday, f.focusRunning, f.mealsToday);
  }

  std::string key(Date d) const { return DayKey::key(d, calendar); }
  // Counts back in calendar days from the start of the moment's day, so the time of day plays no
  // part: one day before 7 March 2026 at 20:00 gives 2026-03-06.
  std::string dayKey(int64_t daysAgo, Date moment) const {
    return key(DayKey::adding(-daysAgo, calendar.startOfDay(moment), calendar));
  }
};

// Gives the first record with the id, or null when there is none; the pointer leads into the
// vector and lasts only as long as that is neither changed nor destroyed.
template <class Record>
const Record* find(const std::vector<Record>& records, const std::string& id) {
  for (const Record& r : records) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

TEST(DemoGenerator, TheFirstDrawsFromTheSeed) {
  uint64_t state = DemoData::seed;
  // Exact comparison holds because a draw is a whole number divided by 100000, which rounds to the
  // same double as the decimal literal: 31398 / 100000 is the double nearest 0.31398.
  EXPECT_EQ(draw(state), 0.31398);
  EXPECT_EQ(draw(state), 0.73377);
  EXPECT_EQ(draw(state), 0.4071);
}

TEST_F(DemoDataTest, EqualArgumentsGiveEqualDocumentsAndTexts) {
  // Every optional part is switched on, so equality also covers the finished workout, the running
  // one, the focus session and today's meals. 100 minutes of deep work leave tasks open, which a
  // running focus session needs.
  const Flags all{120, true, true, 100, true, true};
  const AppData a = sample(30, all);
  const AppData b = sample(30, all);
  EXPECT_EQ(a, b);
  const std::string text = a.encode();
  EXPECT_EQ(text, b.encode());
  EXPECT_EQ(AppData::decode(text), a);
  EXPECT_FALSE(a.sessions.empty());
  EXPECT_TRUE(a.activeSession);
}

TEST_F(DemoDataTest, ANegativeSpanHasNoDaysButTodayAndWhatLiesAhead) {
  const AppData data = sample(-3, Flags{40, true, false, 0, false, true});
  const std::string tomorrow = key(DayKey::adding(1, now, calendar));

  // The start is today minus the span, so a span of -3 puts it 3 days ahead, on 10 March.
  EXPECT_EQ(data.settings.startedOn, key(DayKey::adding(3, now, calendar)));
  // Day keys compare as text in date order because year, month and day stand in that order at
  // fixed width.
  EXPECT_GT(*data.settings.startedOn, key(now));
  // Tomorrow holds its plan and nothing else: no record of today or before.
  ASSERT_EQ(data.days.size(), 1u);
  ASSERT_TRUE(data.days.count(tomorrow));
  DayRecord planned;
  planned.plan = DayPlan{120, std::nullopt, std::nullopt, now};
  EXPECT_EQ(data.days.at(tomorrow), planned);
  EXPECT_TRUE(data.sessions.empty()) << "today's workout belongs to today's day";

  std::vector<std::string> tasks;
  for (const DayTask& t : data.tasks) tasks.push_back(t.id);
  EXPECT_EQ(tasks, (std::vector<std::string>{"t1", "t2", "t3", "t4", "a1", "a2", "a3"}));
  for (const Meal& m : data.meals) EXPECT_EQ(m.id.rfind("m-today-", 0), 0u) << m.id;
  EXPECT_EQ(data.meals.size(), 3u);

  const std::vector<FavoriteMeal> favourites{{"fav1", "Porridge with banana", 420, 14, 68, 9, now},
                                             {"fav2", "Protein shake", 180, 30, 8, 3, now},
                                             {"fav3", "Chicken, rice and greens", 640, 48, 70, 16, now}};
  EXPECT_EQ(data.favoriteMeals, favourites);
  const std::vector<BlockSchedule> schedules{
      BlockSchedule("mornings", "Mornings", VariroMode::hard, "social", 540, 720, {2, 3, 4, 5, 6}, now),
      BlockSchedule("evenings", "Evenings", VariroMode::soft, "social", 1260, 420, {1, 2, 3, 4, 5, 6, 7}, now)};
  EXPECT_EQ(data.variro.schedules, schedules);
  ASSERT_EQ(data.variro.lists.size(), 2u);
  EXPECT_EQ(data.variro.lists[0].id, "social");
  EXPECT_EQ(data.variro.lists[1].id, "news");

  // The most negative span has no negation in int64; it starts past the calendar's last day.
  const AppData farthest = sample(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(farthest.days.size(), 1u);
  EXPECT_NE(farthest.settings.startedOn, key(now));
  EXPECT_EQ(farthest.tasks.size(), 7u);
}

TEST_F(DemoDataTest, TheSettingsOfTheSample) {
  const AppData data = sample(10);
  const Settings& s = data.settings;
  EXPECT_EQ(s.name.size(), 1u);
  EXPECT_EQ(s.deepWorkGoalMinutes, 180);
  // Weekdays count from Sunday as 1: 7 is Saturday, 2 Monday, 4 Wednesday and 5 Thursday.
  EXPECT_EQ(s.trainingWeekdays, (std::set<int64_t>{7, 2, 4, 5}));
  EXPECT_EQ(s.sessionMinutes, 55);
  // Minutes after midnight: 1320 is 22:00.
  EXPECT_EQ(s.bedtimeMinutes, 1320);
  EXPECT_EQ(s.bodyweight, 78.0);
  EXPECT_EQ(s.notionDatabaseID, Settings::defaultNotionDatabaseID);
  // Ten days before 7 March; February 2026 has 28 days, so 7 days lead to 28 February and 3 more
  // to the 25th.
  EXPECT_EQ(s.startedOn, "2026-02-25");
  EXPECT_TRUE(s.hasOnboarded);
  EXPECT_TRUE(s.claudeCanChange);
  EXPECT_FALSE(s.pomodoroWorkMinutes || s.calorieTarget || s.goalWeight || s.coach);
  EXPECT_EQ(data.version, 3);
  EXPECT_EQ(data.program, AppData::defaultProgram(s));
  EXPECT_EQ(data.program.workouts.size(), 4u);
}

TEST_F(DemoDataTest, ASpanOfZeroIsTodayAtTheEndOfTheSpan) {
  const AppData data = sample(0, Flags{33});
  // Today draws u0, r, s and its weight; its progress is 1, which no other value of the span
  // could give (0 / 0 would make it NaN, and the document could not be written).
  uint64_t state = DemoData::seed;
  draw(state);
  const double r = draw(state);
  // Unused here, but it has to be taken: without it `w` would get the third draw instead of the
  // fourth.
  draw(state);
  const double w = draw(state);
  DayRecord expected;
  expected.cards = 33;
  // With r = 0.73377, the second draw, this is 0.91 + 0.23377 × 0.04, about 0.91935.
  expected.retention = 0.86 + 0.05 * 1.0 + (r - 0.5) * 0.04;
  expected.studySeconds = 33 * 9.0;
  expected.bodyWeight = 83.4 - 5 * 1.0 + (w - 0.5) * 0.8;
  expected.deepWorkGoal = 180;
  expected.trainingPlanned = true;
  expected.bedtimeGoal = 1320;
  EXPECT_EQ(data.record(key(now)), expected);
  EXPECT_EQ(data.settings.startedOn, key(now));
  EXPECT_EQ(AppData::decode(data.encode()), data);
}

TEST_F(DemoDataTest, APastDayDrawsInItsOrder) {
  // One day back: a Friday, no training day, at progress 0.
  const AppData data = sample(1, Flags{33, false, false, 0, false, true});
  const std::string yesterday = dayKey(1, now);
  const Date day = DayKey::adding(-1, now, calendar);

  uint64_t state = DemoData::seed;
  const double u0 = draw(state);
  ASSERT_FALSE(0.16 > u0) << "not an off day";
  const double a = draw(state);
  draw(state);  // b, for the cards
  const double r = draw(state), s = draw(state), q = draw(state);

  const DayRecord& record = data.days.at(yesterday);
  // `a` is 0.73377, so 140 + 44.03 rounds to 184. A third of that is 61.3 minutes, and since
  // stretches are whole multiples of 5, each lasts 60.
  const double deep = std::round(140 + 60 * a);  // 184: three stretches of 60 minutes
  ASSERT_EQ(deep, 184);
  EXPECT_EQ(record.cards, 174);  // 150 + 60 × 0.4071, truncated
  EXPECT_EQ(record.retention, 0.86 + (r - 0.5) * 0.04);
  // At progress 0 the bedtime is 1370 ± 25 minutes. Even the smallest draw gives 1345, which is
  // not below the limit, so this day can only be unconfirmed.
  const double bed = 1370 + (s - 0.5) * 50;
  EXPECT_EQ(record.bedtimeMinutes, bed);
  EXPECT_EQ(record.sleepConfirmed, bed < 1345);
  EXPECT_EQ(record.asleepMinutes, 396 + (q - 0.5) * 60);
  EXPECT_FALSE(record.bodyWeight) << "no weighing on an odd day";
  EXPECT_EQ(record.trainingPlanned, false);
  EXPECT_FALSE(record.deepWorkMinutes);

  // Three tasks from 9:10, 20 minutes apart; the course moves on by two, or three after a draw
  // below 0.3; the note by one, from index 1 / 3 = 0 on ("Flashcards" has none).
  const auto& courses = DemoData::taskTitles();
  Date start = *calendar.settingTime(day, 9, 10);
  for (int k = 0; k < 3; ++k) {
    // For k = 0, 1, 2 this is course 1, 3, 1 without the extra step and 2, 0, 2 with it; the draw
    // is taken once per task, before any draw for the meals.
    const int course = (1 + 2 * k + (draw(state) < 0.3 ? 1 : 0)) % 4;
    const std::string id = "d1-" + std::to_string(k);
    const DayTask* task = find(data.tasks, id);
    const FocusSession* session = find(data.focusSessions, "f1-" + std::to_string(k));
    ASSERT_TRUE(task && session) << id;
    const DemoData::Course& c = courses[course];
    EXPECT_EQ(task->title, course == 3 ? "Flashcards" : c.name + ", " + c.notes[k % c.notes.size()]) << id;
    EXPECT_EQ(task->day, yesterday);
    EXPECT_EQ(task->plannedMinutes, 60);
    EXPECT_EQ(task->order, k);
    EXPECT_EQ(task->doneAt, start + 3600);
    EXPECT_EQ(task->modifiedAt, start);
    FocusSession expected;
    expected.id = "f1-" + std::to_string(k);
    expected.taskID = id;
    expected.title = task->title;
    expected.day = yesterday;
    expected.startedAt = start;
    expected.endedAt = start + 3600;
    expected.modifiedAt = start;
    EXPECT_EQ(*session, expected);
    start += 3600 + 1200;
  }

  // The meals: a day without them below 0.12; breakfast, lunch and dinner each scaled by a
  // draw; the snack only after its own draw below 0.6.
  std::vector<Meal> past;
  for (const Meal& m : data.meals) {
    if (m.day == yesterday) past.push_back(m);
  }
  std::vector<Meal> expected;
  // The condition takes its draw in either case; only a day with meals goes on to the draws
  // inside.
  if (draw(state) >= 0.12) {
    const auto& slots = DemoData::dishes();
    for (int slot = 0; slot < 4; ++slot) {
      // The order of the two tests matters: only the snack slot takes this draw, and a snack that
      // is left out takes no draw for its scale either.
      if (slot == 3 && !(draw(state) < 0.6)) continue;
      // Yesterday gives the indices 1, 2 and 0 of three dishes, then 4 % 2 = 0 of the two snacks.
      const auto& dish = slots[slot][(1 + slot) % slots[slot].size()];
      const double scale = 0.9 + 0.25 * draw(state);
      const Date eaten = *calendar.settingTime(day, dish.hour, dish.minute);
      // Calories are rounded to tens, the rest to whole grams: 420 kcal at a scale of 0.95 is 399,
      // which becomes 400.
      expected.push_back(Meal{"m1-" + std::to_string(slot), yesterday, eaten, dish.name, dish.note,
                              static_cast<int64_t>(std::round(dish.calories * scale / 10) * 10),
                              static_cast<int64_t>(std::round(dish.protein * scale)),
                              static_cast<int64_t>(std::round(dish.carbs * scale)),
                              static_cast<int64_t>(std::round(dish.fat * scale)), eaten});
    }
  }
  EXPECT_EQ(past, expected);

  // Today follows with u0, r, s and its weight.
  draw(state);
  const double rToday = draw(state);
  draw(state);
  const double wToday = draw(state);
  const DayRecord& todays = data.days.at(key(now));
  // Today's values match only if the replay above took exactly as many draws as the build did for
  // yesterday, so they also check that count.
  EXPECT_EQ(todays.retention, 0.91 + (rToday - 0.5) * 0.04);
  EXPECT_EQ(todays.bodyWeight, 78.4 + (wToday - 0.5) * 0.8);
}

TEST_F(DemoDataTest, TodaysDeepWorkIsSpreadOverTodaysTasks) {
  struct Session {
    std::string id;
    std::string taskID;
    Date startedAt;
    std::optional<Date> endedAt;
  };
  struct Case {
    const char* why;
    double deep;
    bool running;
    Date moment;
    std::vector<std::optional<Date>> doneAt;  // t1 … t4
    std::vector<Session> sessions;
  };
  const Date n = now;
  const auto t = [this](int h, int m) { return today(h, m); };
  // The four tasks take 50, 120, 30 and 60 minutes with 15 minutes between them, from 9:10 on. Of
  // 100 minutes, t1 gets 50 and t2 the other 50, too few to finish it: when running, its session
  // starts 50 minutes before the moment and has no end; otherwise it lasts from 10:15 to 11:05.
  const std::vector<Case> cases{
      {"nothing done, a session runs: on the last open task", 0, true, n, {{}, {}, {}, {}},
       {{"ft-now", "t4", n - 1934, std::nullopt}}},
      {"100 minutes: the first task done, the second running", 100, true, n, {t(10, 0), {}, {}, {}},
       {{"ft1", "t1", t(9, 10), t(10, 0)}, {"ft2", "t2", n - 50 * 60, std::nullopt}}},
      {"100 minutes and nothing running", 100, false, n, {t(10, 0), {}, {}, {}},
       {{"ft1", "t1", t(9, 10), t(10, 0)}, {"ft2", "t2", t(10, 15), t(11, 5)}}},
      {"260 minutes: everything done, nothing runs", 260, true, n, {t(10, 0), t(12, 15), t(13, 0), t(14, 15)},
       {{"ft1", "t1", t(9, 10), t(10, 0)},
        {"ft2", "t2", t(10, 15), t(12, 15)},
        {"ft3", "t3", t(12, 30), t(13, 0)},
        {"ft4", "t4", t(13, 15), t(14, 15)}}},
      {"more than planned", 400, true, n, {t(10, 0), t(12, 15), t(13, 0), t(14, 15)},
       {{"ft1", "t1", t(9, 10), t(10, 0)},
        {"ft2", "t2", t(10, 15), t(12, 15)},
        {"ft3", "t3", t(12, 30), t(13, 0)},
        {"ft4", "t4", t(13, 15), t(14, 15)}}},
      {"at 10:00 the day starts 160 minutes back", 100, true, t(10, 0), {t(8, 10), {}, {}, {}},
       {{"ft1", "t1", t(7, 20), t(8, 10)}, {"ft2", "t2", t(9, 10), std::nullopt}}},
      {"nothing done, nothing running", 0, false, n, {{}, {}, {}, {}}, {}},
  };
  for (const Case& c : cases) {
    const AppData data = sample(0, Flags{40, false, false, c.deep, c.running, false}, c.moment);
    std::vector<std::optional<Date>> done;
    for (const DayTask& task : data.tasks) {
      // Every moment in the table lies on 7 March, so `key(now)` names today in each case; a case
      // on another date would need the key of its own moment.
      if (task.day == key(now) && task.id[0] == 't') done.push_back(task.doneAt);
    }
    EXPECT_EQ(done, c.doneAt) << c.why;
    ASSERT_EQ(data.focusSessions.size(), c.sessions.size()) << c.why;
    for (std::size_t i = 0; i < c.sessions.size(); ++i) {
      const FocusSession& f = data.focusSessions[i];
      const Session& e = c.sessions[i];
      EXPECT_EQ(f.id, e.id) << c.why;
      EXPECT_EQ(f.taskID, e.taskID) << c.why;
      EXPECT_EQ(f.startedAt, e.startedAt) << c.why << " " << e.id;
      EXPECT_EQ(f.endedAt, e.endedAt) << c.why << " " << e.id;
      EXPECT_EQ(f.day, key(now)) << c.why;
    }
    // From 260 minutes on no task is open, so nothing runs even when a running session is asked
    // for.
    EXPECT_EQ(Focusing::running(data).has_value(), c.running && c.deep < 260) << c.why;
  }
}

TEST_F(DemoDataTest, TodaysMealsUpToNowAreLoggedUnscaled) {
  struct Case {
    const char* why;
    bool logged;
    Date moment;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases{
      {"at noon: breakfast only", true, today(12, 0), {"Porridge with banana"}},
      {"in the evening: three meals, never the snack", true, now,
       {"Porridge with banana", "Salmon poke bowl", "Steak, potatoes and salad"}},
      {"not logged", false, now, {}},
  };
  for (const Case& c : cases) {
    const AppData data = sample(0, Flags{40, false, false, 0, false, c.logged}, c.moment);
    std::vector<std::string> names;
    for (const Meal& m : data.meals) names.push_back(m.name);
    EXPECT_EQ(names, c.names) << c.why;
  }
  const AppData noon = sample(0, Flags{40, false, false, 0, false, true}, today(12, 0));
  ASSERT_EQ(noon.meals.size(), 1u);
  // The dish's own 420 kcal and 14, 68 and 9 g, with no scale applied and no draw taken for one;
  // the time eaten stands in the last field as well.
  EXPECT_EQ(noon.meals[0], (Meal{"m-today-0", key(now), today(8, 10), "Porridge with banana", "Breakfast", 420, 14, 68,
                                 9, today(8, 10)}));
}

TEST_F(DemoDataTest, TodaysWorkoutWhenTrainedToday) {
  for (bool trained : {false, true}) {
    const AppData data = sample(0, Flags{40, trained}, today(12, 0));
    EXPECT_EQ(data.record(key(now)).trainingPlanned, true);
    ASSERT_EQ(data.sessions.size(), trained ? 1u : 0u);
    if (!trained) continue;
    const WorkoutSession& session = data.sessions[0];
    EXPECT_EQ(session.startedAt, today(17, 30)) << "after now, all the same";
    // 17:30 plus the 240 seconds `dayWorkout` lets pass before the first set.
    EXPECT_EQ(session.exercises.at(0).sets.at(0).completedAt, today(17, 34));
    EXPECT_TRUE(session.finishedAt);
  }
}

TEST_F(DemoDataTest, TheWorkoutInProgressFollowsTheHistory) {
  const AppData data = sample(14, Flags{40, false, true});
  ASSERT_TRUE(data.activeSession);
  // 1458 seconds are 24 min 18 s, so the workout starts at 19:35:42 and its first set, 300 seconds
  // in, is logged at 19:40:42.
  EXPECT_EQ(data.activeSession->startedAt, now - 1458);
  EXPECT_FALSE(data.activeSession->finishedAt);
  EXPECT_EQ(data.activeSession->exercises.at(0).sets.at(0).completedAt, now - 1458 + 300);
  // Step B draws nothing: everything else is the sample without it.
  AppData without = sample(14);
  // With the one expected difference copied over, the whole documents can be compared, and
  // anything else the running workout changed would show.
  without.activeSession = data.activeSession;
  EXPECT_EQ(without, data);
}

TEST_F(DemoDataTest, EveryPastDayFollowsItsRules) {
  // Twenty days past the clocks moving forward on 29 March; the oldest days are more than 99 days
  // back.
  const Date moment = at(2026, 4, 18, 20, 0);
  // 110 days back from 18 April is 29 December 2025; days 100 to 110 lie beyond the reach of the
  // meals.
  const int64_t span = 110;
  const AppData data = sample(span, Flags{}, moment);
  const std::set<int64_t>& weekdays = data.settings.trainingWeekdays;

  std::map<std::string, std::vector<const FocusSession*>> focus;
  for (const FocusSession& f : data.focusSessions) focus[f.day].push_back(&f);
  std::map<std::string, int> meals;
  for (const Meal& m : data.meals) meals[m.day] += 1;
  std::map<std::string, int> workouts;
  for (const WorkoutSession& w : data.sessions) workouts[key(w.startedAt)] += 1;

  int offDays = 0, trainingDays = 0;
  for (int64_t daysAgo = span; daysAgo >= 1; --daysAgo) {
    const std::string k = dayKey(daysAgo, moment);
    const Date day = *DayKey::date(k, calendar);
    ASSERT_TRUE(data.days.count(k)) << k;
    const DayRecord& r = data.days.at(k);
    const bool training = weekdays.count(calendar.weekday(day)) > 0;
    trainingDays += training;
    EXPECT_EQ(r.trainingPlanned, training) << k;
    EXPECT_EQ(r.bodyWeight.has_value(), daysAgo % 2 == 0) << k;
    EXPECT_TRUE(r.asleepMinutes && r.bedtimeMinutes) << k;
    // Nine seconds a card: 174 cards would give 1566 seconds.
    EXPECT_EQ(r.studySeconds, static_cast<double>(*r.cards) * 9) << k;
    EXPECT_LE(*r.retention, 0.99) << k;
    EXPECT_FALSE(r.deepWorkMinutes) << k;

    const auto& stretches = focus[k];
    ASSERT_TRUE(stretches.size() == 2 || stretches.size() == 3) << k;
    double total = 0;
    for (const FocusSession* f : stretches) {
      const double minutes = (*f->endedAt - f->startedAt) / 60;
      EXPECT_EQ(minutes, (*stretches[0]->endedAt - stretches[0]->startedAt) / 60) << k << ": equal stretches";
      EXPECT_EQ(std::fmod(minutes, 5), 0) << k;
      total += minutes;
    }
    EXPECT_EQ(stretches[0]->startedAt, *calendar.settingTime(day, 9, 10)) << k;

    // An off day has fewer cards than any other, so its cards tell it.
    if (*r.cards < 150) {
      ++offDays;
      EXPECT_GE(*r.cards, 60) << k;
      EXPECT_EQ(stretches.size(), 2u) << k;
      // Two equal stretches in steps of 5 minutes: 40 is 2 × 20 and 120 is 2 × 60.
      EXPECT_TRUE(total >= 40 && total <= 120) << k << ": " << total;
      EXPECT_FALSE(r.sleepConfirmed) << k;
    } else {
      EXPECT_LE(*r.cards, 259) << k;
      EXPECT_TRUE(total >= 140 && total <= 240) << k << ": " << total;
      EXPECT_EQ(r.sleepConfirmed, *r.bedtimeMinutes < 1345) << k;
    }
    if (!training) {
      EXPECT_EQ(workouts[k], 0) << k;
    }
    if (daysAgo > 99) {
      EXPECT_EQ(meals[k], 0) << k << ": no meals more than 99 days back";
    }
  }
  EXPECT_GT(offDays, 0);
  EXPECT_GT(workouts.size(), static_cast<std::size_t>(trainingDays) / 2) << "most training days have a workout";
  EXPECT_GT(meals.size(), 50u);

  for (const WorkoutSession& w : data.sessions) {
    const Date day = calendar.startOfDay(w.startedAt);
    // Compared as a time of day in the calendar, not as seconds after midnight, so it has to be
    // 17:30 on both sides of the clock change.
    EXPECT_EQ(w.startedAt, *calendar.settingTime(day, 17, 30));
    EXPECT_EQ(w.exercises.at(0).sets.at(0).completedAt, *calendar.settingTime(day, 17, 34));
    for (const SessionExercise& e : w.exercises) {
      for (const SessionSet& s : e.sets) EXPECT_TRUE(s.weight && s.completedAt);
    }
  }
  // A task's order counts every task before it in the document.
  for (std::size_t i = 0; i < data.tasks.size(); ++i) EXPECT_EQ(data.tasks[i].order, static_cast<double>(i));
}

TEST_F(DemoDataTest, TwoEqualSamplesMergeWithoutABaseToLocal) {
  // Built separately instead of copied, so the merge gets two documents that are equal by content
  // alone.
  const AppData local = sample(30, Flags{80, true, true, 120, true, true});
  const AppData server = sample(30, Flags{80, true, true, 120, true, true});
  EXPECT_EQ(Sync::merge(nullptr, local, server), local);
}

TEST_F(DemoDataTest, TheBoardOfAMonthHasTiles) {
  const AppData data = sample(30, Flags{80, true, false, 120, false, true});
  // Checks only that a month of history is enough to give tiles, not which ones.
  EXPECT_FALSE(ProgressBoard::metrics(data, ProgressRange::month, now, calendar).empty());
  EXPECT_FALSE(ProgressBoard::focusMetrics(data, ProgressRange::month, now, calendar).empty());
}

}  // namespace
}  // namespace kova
