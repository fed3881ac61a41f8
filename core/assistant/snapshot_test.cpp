/*
 * Builds snapshots from hand-made documents at one fixed moment and checks the resulting JSON.
 * Small builders make tasks, sets, lifts and workouts; a test starts from the empty or the small
 * document, adds the data its rule needs and passes it through `build`, which supplies `kNow` and,
 * by default, the Berlin calendar. One test compares the whole text with a stored golden file,
 * while the others look at single rules such as day windows, list orders, left-out keys and time
 * zones. Where the difference between integers and reals matters, trees are compared with
 * `sameTree` instead of `==`.
 */
#include "core/assistant/snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/assistant/snapshot_records.h"
#include "core/assistant/snapshot_test_support.h"
#include "core/daily/daily_test_support.h"
#include "core/daily/task_list.h"
#include "core/model/day_key.h"
#include "core/training/exercise_library.h"

namespace kova {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;
using testing::at;
using testing::berlin;

// Wednesday, 4 March 2026, 10:00 in Berlin.
const Date kNow = at(2026, 3, 4, 10, 0);

// Counts calendar days from the day of `kNow`: -1 gives "2026-03-03", 0 gives "2026-03-04" and 14
// gives "2026-03-18". Tests state their windows as offsets, so the expected dates follow if `kNow`
// is moved.
std::string dayKey(int offset) { return DayKey::key(DayKey::adding(offset, kNow, berlin()), berlin()); }

// Makes an open task; a test that needs a done one sets `doneAt` afterwards. Tasks share the order
// 1 unless a test passes its own, as `TaskWindows` does to set the order against the day.
DayTask task(std::string id, std::string title, std::string day, double order = 1) {
  return DayTask{std::move(id), std::move(title), std::move(day), 30, order, std::nullopt, kNow - 86400};
}

// Sets made here share one id, so they can be told apart by their position in the lift but not by
// id. An empty `done` leaves the set still to do.
SessionSet set(std::optional<double> weight, int64_t reps, std::optional<Date> done) {
  return SessionSet{"5E7A0000-0000-4000-8000-000000000000", weight, reps, std::nullopt, done};
}

// The headline and the reason come out in the snapshot as "plan" and "plan_why" of a workout
// exercise. Lifts share one id as well; `exerciseID` is what distinguishes them.
SessionExercise lift(std::string id, std::vector<SessionSet> sets) {
  SessionExercise e;
  e.id = "E0000000-0000-4000-8000-000000000000", e.exerciseID = std::move(id), e.sets = std::move(sets);
  e.restSeconds = 180, e.headline = "Same weight", e.reason = "Not every rep last time.";
  return e;
}

// Gives a finished workout of 3000 seconds, that is 50 minutes. For a workout in progress the
// caller has to reset `finishedAt`, as `smallDocument` does.
WorkoutSession workout(std::string id, std::string name, Date start, std::vector<SessionExercise> exercises) {
  WorkoutSession w;
  w.id = std::move(id), w.workoutID = "full-a", w.name = std::move(name), w.startedAt = start;
  w.finishedAt = start + 3000, w.exercises = std::move(exercises);
  return w;
}

// An empty document: no program workouts, nothing logged.
AppData emptyDocument() {
  // The workouts are cleared explicitly, so the tests for empty lists hold whatever program a new
  // `AppData` starts with.
  AppData data;
  data.program.workouts.clear();
  return data;
}

// A small document with a little of everything.
AppData smallDocument() {
  AppData data;
  // The body weight has to stay a whole number here: the golden test searches the text for 80.0 to
  // show that a whole real is not written as an integer.
  Settings& s = data.settings;
  s.name = "Sam", s.bodyweight = 80, s.goalWeight = 76.5, s.sessionMinutes = 45, s.hasOnboarded = true;
  s.coach = CoachState{0, "2026-03-01", "", 76.5};
  data.program.splitName = "Full body";
  WorkoutPlan plan;
  plan.id = "full-a", plan.name = "Full A", plan.focus = "Whole body";
  plan.exercises = {{"bench-press", 3, 2, 1}, {"barbell-row", 3, 2, 1}};
  data.program.workouts = {plan};

  // Two days before `kNow`. 18:00 in Berlin is the 17:00Z that the time zone test expects for this
  // session.
  const Date monday = at(2026, 3, 2, 18, 0);
  data.sessions = {workout("A0000000-0000-4000-8000-000000000001", "Full A", monday,
                           {lift("bench-press", {set(80, 8, monday + 300), set(80, 7, monday + 600)}),
                            lift("barbell-row", {set(60, 10, monday + 900), set(60, 10, std::nullopt)})})};
  // Started 1500 seconds before `kNow`, so 25 minutes have elapsed. Push-up is not in the program
  // above, which lets the order test see that lifts of the workout in progress follow the
  // program's; bench-press is in both and must still be listed once.
  WorkoutSession active = workout("A0000000-0000-4000-8000-000000000002", "Full A", kNow - 1500,
                                  {lift("push-up", {set(0, 15, kNow - 1200), set(0, 15, std::nullopt)}),
                                   lift("bench-press", {set(82.5, 8, std::nullopt)})});
  active.finishedAt.reset();
  data.activeSession = active;

  DayRecord& tuesday = data.days["2026-03-03"];
  tuesday.deepWorkMinutes = 30, tuesday.sleepConfirmed = true, tuesday.bodyWeight = 80.4;

  // One task for today, one for tomorrow and one 16 days ahead. The last lies beyond the 14
  // upcoming days (offsets 0 to 13), so it belongs to the later tasks.
  data.tasks = {task("t0000001", "Write the report", "2026-03-04"), task("t0000002", "Plan the week", "2026-03-05"),
                task("t0000003", "File the taxes", "2026-03-20")};
  // No end time is set, so this session is still running. Its `taskID` ties it to today's task,
  // which is why that task's row reads "running" under "in_focus".
  FocusSession running;
  running.id = "f0000001", running.taskID = "t0000001", running.title = "Write the report", running.day = "2026-03-04";
  running.startedAt = kNow - 1800, running.modifiedAt = kNow - 1800;
  data.focusSessions = {running};
  data.meals = {Meal{"m0000001", "2026-03-04", at(2026, 3, 4, 8, 5), "Oats", "", 450, 20, 60, 12, kNow}};
  data.favoriteMeals = {FavoriteMeal{"v0000001", "Chicken and rice", 650, 45, 80, 12, kNow}};
  return data;
}

// Converts the built tree to an nlohmann value on return, so tests can index it by key. The fixed
// `kNow` keeps the result independent of the clock of the machine that runs the test.
json build(const AppData& data, std::optional<Snapshot::Focus> focus = std::nullopt,
           std::optional<Snapshot::RestState> rest = std::nullopt, const Calendar& calendar = berlin()) {
  return Snapshot::build(data, focus, rest, kNow, calendar);
}

// Without `KOVA_SOURCE_DIR` the path is relative to the working directory, so the test then has to
// run from the source root.
std::string goldenPath() {
  const char* root = std::getenv("KOVA_SOURCE_DIR");
  return std::string(root ? root : ".") + "/core/assistant/testdata/snapshot_small.json";
}

// Whether the text has no white space outside its strings.
bool isCompact(const std::string& text) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the escaped character, so an escaped quote does not end the string. Without this, in
      // "a\" b" the string would seem to end at the inner quote and the space after it would count
      // as white space between tokens.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      return false;
    }
  }
  return true;
}

// The first object, in the order the text writes it, whose keys are not ascending.
std::string unsortedAt(const nlohmann::ordered_json& node, const std::string& path) {
  // Returns the path of the first key that does not sort after the one before it, or an empty
  // string if there is none: {"b":1,"a":2} under "$" gives "$.a". The argument has to be an
  // `ordered_json`, because the plain `json` type sorts keys itself and would hide a wrong order
  // in the text.
  if (node.is_object()) {
    std::string previous;
    bool first = true;
    for (const auto& [key, value] : node.items()) {
      // `first` is needed because `previous` starts out empty: an empty first key would otherwise
      // be compared with it and reported as out of order.
      if (!first && !(previous < key)) return path + "." + key;
      first = false, previous = key;
      // Goes into the value before moving on to the next key, so the path returned is the earliest
      // one in the text.
      if (std::string inner = unsortedAt(value, path + "." + key); !inner.empty()) return inner;
    }
  } else if (node.is_array()) {
    for (std::size_t i = 0; i < node.size(); ++i) {
      if (std::string inner = unsortedAt(node[i], path + "[" + std::to_string(i) + "]"); !inner.empty()) return inner;
    }
  }
  return "";
}

TEST(Snapshot, GoldenTextOfASmallDocument) {
  const AppData data = smallDocument();
  const std::string text = Snapshot::json(build(data, Snapshot::Focus("workout", std::nullopt, "bench-press"),
                                                Snapshot::RestState{75, 120, "Push-up"}));
  // Setting the variable to any value, even an empty one, rewrites the golden file and skips the
  // test, so such a run checks nothing. The file gets a final newline that the snapshot text
  // lacks, and the comparison below adds the same one.
  if (std::getenv("KOVA_WRITE_GOLDEN")) {
    std::ofstream(goldenPath()) << text << "\n";
    GTEST_SKIP() << "wrote " << goldenPath();
  }
  std::ifstream in(goldenPath());
  ASSERT_TRUE(in.good()) << "cannot open " << goldenPath();
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(text + "\n", golden.str());

  EXPECT_TRUE(isCompact(text));
  // Checks the key order on the text itself, before the parse into a sorting `json` below makes it
  // invisible.
  EXPECT_EQ(unsortedAt(nlohmann::ordered_json::parse(text), "$"), "");
  const json read = json::parse(text);
  EXPECT_EQ(read["schema"], 6);
  EXPECT_EQ(read["upcoming"].size(), 14u);
  EXPECT_EQ(read["library"].size(), ExerciseLibrary::all().size());
  // Whole reals keep their kind in the text; counts stay integers.
  EXPECT_NE(text.find(R"("bodyweight_kg":80.0)"), std::string::npos);
  // `==` would not do here, since nlohmann treats 80 and 80.0 as equal; the kind has to be asked
  // for directly.
  EXPECT_TRUE(read["settings"]["bodyweight_kg"].is_number_float());
  EXPECT_TRUE(read["settings"]["session_minutes"].is_number_integer());
}

TEST(Snapshot, TheTreeWritesAsItsNlohmannForm) {
  // The snapshot's own tree and the nlohmann tree made of it write the same text, kinds and key
  // order included, for a document with a little of everything and for an empty one.
  for (const AppData& data : {smallDocument(), emptyDocument()}) {
    const Snapshot::Tree tree = Snapshot::build(data, Snapshot::Focus("workout", std::nullopt, "bench-press"),
                                                Snapshot::RestState{75, 120, "Push-up"}, kNow, berlin());
    // Compares texts and not trees, so a real that became an integer in the conversion shows up as
    // 80 against 80.0.
    EXPECT_EQ(Snapshot::json(tree), Snapshot::json(json(tree)));
  }
}

TEST(Snapshot, TheDocumentIsNotChanged) {
  const AppData data = smallDocument();
  const AppData before = data;
  // The result is dropped, as only the effect on the document counts. The small document has a
  // workout in progress, so the focus and the rest both have something to act on.
  build(data, Snapshot::Focus("today"), Snapshot::RestState{30, 90, "x"});
  EXPECT_EQ(data, before);
}

TEST(Snapshot, AnEmptyDocument) {
  const json s = build(emptyDocument());
  EXPECT_EQ(s["schema"], 6);
  // The key is left out of "today" when there is no next workout, while "program" keeps it with an
  // empty string. Absence is tested with `contains`, because `operator[]` on a const `json` must
  // not be given a missing key.
  EXPECT_FALSE(s["today"].contains("next_workout"));
  EXPECT_EQ(s["program"]["next_workout"], "");
  EXPECT_TRUE(sameTree(s["program"]["workouts"], json::array()));
  // Today is listed even with nothing logged, but then without a "tasks" key; the upcoming days
  // below keep theirs as an empty array.
  ASSERT_EQ(s["days"].size(), 1u);
  EXPECT_EQ(s["days"][0]["date"], "2026-03-04");
  EXPECT_FALSE(s["days"][0].contains("tasks"));
  ASSERT_EQ(s["upcoming"].size(), 14u);
  for (std::size_t i = 0; i < 14; ++i) {
    // The upcoming days begin with today: entry 0 is 2026-03-04 and entry 13 is 2026-03-17.
    EXPECT_EQ(s["upcoming"][i]["date"], dayKey(static_cast<int>(i)));
    EXPECT_TRUE(sameTree(s["upcoming"][i]["tasks"], json::array()));
  }
  EXPECT_EQ(s["library"].size(), ExerciseLibrary::all().size());
  EXPECT_EQ(s["library"][0]["exercise_id"], ExerciseLibrary::all().front().id);
  // Lists stay in the snapshot as empty arrays, whereas the single objects checked at the end are
  // left out altogether.
  for (const char* list : {"later_tasks", "focus_sessions", "meals", "favorite_meals", "sessions", "exercises"}) {
    EXPECT_TRUE(sameTree(s[list], json::array())) << list;
  }
  EXPECT_TRUE(sameTree(s["today"]["tasks"], json::array()));
  EXPECT_TRUE(sameTree(s["today"]["meals"], json::array()));
  for (const char* key : {"focus", "focus_session", "active_workout"}) EXPECT_FALSE(s.contains(key)) << key;
}

TEST(Snapshot, DaysAreTheNewestFiveHundredUpToToday) {
  AppData data = emptyDocument();
  // Offsets 0 to -599 give 600 days with a record. The newest 500 of them end at offset -499, so
  // the index of an entry equals the number of days back.
  for (int i = 0; i < 600; ++i) data.days[dayKey(-i)].sleepConfirmed = true;
  // A day ahead with a record is no day of "days", though its task is upcoming.
  data.days[dayKey(2)].sleepConfirmed = true;
  data.tasks = {task("t0000001", "Ahead", dayKey(2))};
  const json s = build(data);
  ASSERT_EQ(s["days"].size(), 500u);
  EXPECT_EQ(s["days"][0]["date"], dayKey(0));
  EXPECT_EQ(s["days"][1]["date"], dayKey(-1));
  EXPECT_EQ(s["days"][499]["date"], dayKey(-499));
  EXPECT_EQ(s["upcoming"][2]["tasks"][0]["id"], "t0000001");
}

TEST(Snapshot, DaysJoinEverySourceOnceEachNewestFirst) {
  AppData data = emptyDocument();
  // Records on the odd days back, meals on the even ones and on every third, which some records
  // share; today has no data of its own.
  for (int i = 1; i < 1000; i += 2) data.days[dayKey(-i)].sleepConfirmed = true;
  // Together the two loops cover offsets -1 to -999 without a gap: day 7 back has a record, day 8
  // a meal and day 9 both. Listing a shared day twice would shift the entries from day 3 on, so
  // entry 4 would show day 3 again and fail the comparison by index.
  for (int i = 2; i < 1000; ++i) {
    if (i % 2 == 0 || i % 3 == 0) {
      data.meals.push_back(Meal{"m" + std::to_string(i), dayKey(-i), kNow - 86400.0 * i, "Soup", "", 300, 10, 30, 8,
                                kNow - 86400.0 * i});
    }
  }
  const json s = build(data);
  ASSERT_EQ(s["days"].size(), 500u);
  for (std::size_t i = 0; i < 500; ++i) EXPECT_EQ(s["days"][i]["date"], dayKey(-static_cast<int>(i))) << i;
}

TEST(Snapshot, TaskWindows) {
  AppData data = emptyDocument();
  // The tasks sit around the edges of the windows: 45 days back is still history and 50 is not, 13
  // ahead is the last upcoming day and 14 the first later one. The order 9 on day 20 against 2 on
  // day 30 shows that the day outranks the order.
  data.tasks = {task("back0045", "Forty-five back", dayKey(-45)), task("back0050", "Fifty back", dayKey(-50)),
                task("ahead013", "Thirteen ahead", dayKey(13)),  task("ahead014", "Fourteen ahead", dayKey(14)),
                task("ahead030", "Later, first", dayKey(30), 2), task("ahead020", "Earlier day", dayKey(20), 9),
                task("ahead031", "Later, second", dayKey(30), 2)};
  for (DayTask& t : data.tasks) t.doneAt = kNow - 100 * 86400;  // done, so none is carried to tomorrow
  // Records put both past days into "days"; only the one inside the history lists its tasks.
  data.days[dayKey(-45)].sleepConfirmed = true;
  data.days[dayKey(-50)].sleepConfirmed = true;
  const json s = build(data);
  // The flags prove that both days were met; without them the loop would pass silently if either
  // were missing from "days".
  bool saw45 = false, saw50 = false;
  for (const json& entry : s["days"]) {
    if (entry["date"] == dayKey(-45)) {
      saw45 = true;
      ASSERT_TRUE(entry.contains("tasks"));
      EXPECT_EQ(entry["tasks"][0]["id"], "back0045");
    }
    if (entry["date"] == dayKey(-50)) {
      saw50 = true;
      EXPECT_FALSE(entry.contains("tasks"));
    }
  }
  EXPECT_TRUE(saw45 && saw50);

  EXPECT_EQ(s["upcoming"][13]["tasks"][0]["id"], "ahead013");
  // The expected list is by day although day 30 is stored before day 20. The two tasks of day 30
  // share the order 2 and come out in an order that is both that of storage and that of the ids.
  EXPECT_TRUE(sameTree(s["later_tasks"], {{{"id", "ahead014"}, {"title", "Fourteen ahead"}, {"date", dayKey(14)}},
                                          {{"id", "ahead020"}, {"title", "Earlier day"}, {"date", dayKey(20)}},
                                          {{"id", "ahead030"}, {"title", "Later, first"}, {"date", dayKey(30)}},
                                          {{"id", "ahead031"}, {"title", "Later, second"}, {"date", dayKey(30)}}}));

  // At most 200 later tasks, the first by day.
  AppData many = emptyDocument();
  // The days run downwards from 300 to 96, so sorting has to come before the cut. The first 200 by
  // day are 96 to 295; cutting the stored list first would have kept 101 to 300.
  for (int i = 0; i < 205; ++i) many.tasks.push_back(task("late" + std::to_string(1000 + i), "Later", dayKey(300 - i)));
  const json m = build(many);
  ASSERT_EQ(m["later_tasks"].size(), 200u);
  EXPECT_EQ(m["later_tasks"][0]["date"], dayKey(96));
  EXPECT_EQ(m["later_tasks"][199]["date"], dayKey(295));
}

TEST(Snapshot, TaskRowsAsTheWholeDocumentGivesThem) {
  // The rows of every listed day are read from a cut-down document; they must be the rows of the
  // whole one: open tasks of long ago carried onto tomorrow, work today on a task of an old day,
  // a focus session left open on an old day, the Notion row of a day in the history.
  AppData data = emptyDocument();
  data.tasks = {task("old00001", "Old and open", dayKey(-100)), task("old00002", "Old, worked today", dayKey(-90)),
                task("old00003", "Old and done", dayKey(-80)), task("now00001", "Today", dayKey(0), 2),
                task("now00002", "Yesterday", dayKey(-1)), task("new00001", "Next week", dayKey(7))};
  // The indices depend on the list above: 2 is the task of 80 days back, done a day later, and 4
  // is yesterday's, done today, an hour before `kNow`. The other four stay open.
  data.tasks[2].doneAt = kNow - 79 * 86400;
  data.tasks[4].doneAt = kNow - 3600;
  const auto focus = [](std::string id, std::optional<std::string> taskID, std::string title, int day, Date start,
                        std::optional<Date> end) {
    return FocusSession{std::move(id), std::move(taskID), std::move(title), dayKey(day), start, end, 0, std::nullopt,
                        start, std::nullopt, std::nullopt};
  };
  // The first session is today's work on a task 90 days old; the third has no end and belongs to a
  // day outside the 45-day history. Both reach across the edge that a cut-down document could
  // lose.
  data.focusSessions = {focus("f0000001", "old00002", "Old, worked today", 0, kNow - 7200, kNow - 5400),
                        focus("f0000002", std::nullopt, "Reading", -3, kNow - 3 * 86400, kNow - 3 * 86400 + 1800),
                        focus("f0000003", "old00001", "Old and open", -70, kNow - 70 * 86400, std::nullopt),
                        focus("f0000004", "now00002", "Yesterday", -1, kNow - 86400, kNow - 86400 + 600)};
  data.days[dayKey(-2)].deepWorkMinutes = 45;
  const json s = build(data);
  // Gives the expected rows, read from the whole document and written with the same
  // `Snapshot::taskRow`. A mismatch therefore points to the choice of data for the rows and not to
  // the way a row is written.
  const auto rowsOf = [&](const std::string& key) {
    json rows = json::array();
    for (const TaskRow& row : Tasks::rows(key, data, kNow, berlin())) rows.push_back(Snapshot::taskRow(row));
    return rows;
  };
  int withTasks = 0;
  for (const json& entry : s["days"]) {
    const std::string key = entry["date"];
    // Comparing the strings compares the dates, since the keys are zero-padded and run from year
    // to day. Older days are skipped because they list no tasks even when the document has rows
    // for them.
    if (key < dayKey(-45)) continue;
    const json rows = rowsOf(key);
    if (rows.empty()) {
      EXPECT_FALSE(entry.contains("tasks")) << key;
    } else {
      ++withTasks;
      EXPECT_TRUE(sameTree(entry["tasks"], rows)) << key;
    }
  }
  // Keeps the loop from passing on empty days alone: at least three days must have had rows to
  // compare.
  EXPECT_GE(withTasks, 3);
  for (const json& entry : s["upcoming"]) EXPECT_TRUE(sameTree(entry["tasks"], rowsOf(entry["date"]))) << entry["date"];
  EXPECT_TRUE(sameTree(s["today"]["tasks"], rowsOf(dayKey(0))));
  // The fixture holds what it is meant to: tomorrow carries the old open task.
  EXPECT_EQ(s["upcoming"][1]["tasks"][0]["carried_over_from"], dayKey(-100));
}

TEST(Snapshot, FocusAndRest) {
  const AppData empty = emptyDocument();
  // An optional part of the focus that was not given leaves no key, while an empty string that was
  // given is written: the second case keeps "subject" as "". The inequality below holds the same
  // distinction for `==`.
  EXPECT_TRUE(sameTree(build(empty, Snapshot::Focus("today"))["focus"], {{"screen", "today"}}));
  EXPECT_TRUE(sameTree(build(empty, Snapshot::Focus("workout", "", "bench-press", "Form check"))["focus"],
                       {{"screen", "workout"}, {"subject", ""}, {"exercise_id", "bench-press"}, {"note", "Form check"}}));
  EXPECT_FALSE(build(empty).contains("focus"));
  EXPECT_EQ(Snapshot::Focus("a", "b"), Snapshot::Focus("a", "b"));
  EXPECT_NE(Snapshot::Focus("a", ""), Snapshot::Focus("a"));
  // The extra parentheses are required: the preprocessor does not treat braces as grouping, so the
  // commas inside them would split the macro's arguments.
  EXPECT_NE((Snapshot::RestState{1, 2, "x"}), (Snapshot::RestState{1, 2, "y"}));

  // A rest given while no workout is in progress shows nowhere.
  const json s = build(empty, std::nullopt, Snapshot::RestState{60, 90, "Push-up"});
  EXPECT_FALSE(s.contains("active_workout"));
  EXPECT_EQ(Snapshot::json(s).find("rest_timer"), std::string::npos);
  // The same rest with a workout in progress does show, so its absence above comes from the
  // missing workout and not from the values.
  EXPECT_EQ(build(smallDocument(), std::nullopt, Snapshot::RestState{60, 90, "Push-up"})["active_workout"]["rest_timer"]["after"],
            "Push-up");
}

TEST(Snapshot, SettingsAndFoodTargets) {
  AppData data = emptyDocument();
  data.settings.hasOnboarded = true;
  data.settings.coach = CoachState{0, "2026-03-01", "", std::nullopt};
  EXPECT_EQ(build(data)["settings"]["nutrition_targets"]["looked_over_on"], "2026-03-01");
  EXPECT_EQ(build(data)["settings"]["nutrition_targets_set"], false);
  // A calorie target set by hand: the coach no longer looks it over.
  data.settings.calorieTarget = 2400, data.settings.fatTarget = 70;
  const json s = build(data)["settings"];
  EXPECT_FALSE(s["nutrition_targets"].contains("looked_over_on"));
  EXPECT_EQ(s["calorie_target"], 2400);
  EXPECT_EQ(s["nutrition_targets_set"], true);
  EXPECT_TRUE(sameTree(s["nutrition_targets"]["set_by_hand"], {"calories", "fat"}));
  EXPECT_FALSE(s["nutrition_targets"].contains("goal_weight_kg"));

  // Weekdays in number order: keys and the calendar's short names; a number below 1 is skipped
  // and 8 reads as Sunday.
  data.settings.trainingWeekdays = {6, 2, 4};
  EXPECT_TRUE(sameTree(build(data)["settings"]["training_days"], {"mon", "wed", "fri"}));
  EXPECT_TRUE(sameTree(build(data)["program"]["training_weekdays"], {"Mon", "Wed", "Fri"}));
  // 0 is dropped, and 8 comes after 2 because the order follows the stored number, which gives
  // Monday and then Sunday.
  data.settings.trainingWeekdays = {0, 2, 8};
  EXPECT_TRUE(sameTree(build(data)["settings"]["training_days"], {"mon", "sun"}));
  EXPECT_TRUE(sameTree(build(data)["program"]["training_weekdays"], {"Mon", "Sun"}));
}

// Both snapshots describe the same instants, so only the writing differs: 10:00+01:00 in Berlin is
// 09:00 in UTC, which is marked with "Z" and not "+00:00".
TEST(Snapshot, ZoneOfTheDateTimes) {
  const AppData data = smallDocument();
  const json inBerlin = build(data);
  EXPECT_EQ(inBerlin["timezone"], "Europe/Berlin");
  EXPECT_EQ(inBerlin["generated_at"], "2026-03-04T10:00:00+01:00");
  EXPECT_EQ(inBerlin["focus_session"]["started_at"], "2026-03-04T09:30:00+01:00");
  const json inUTC = build(data, std::nullopt, std::nullopt, Calendar::utc());
  EXPECT_EQ(inUTC["timezone"], "UTC");
  EXPECT_EQ(inUTC["generated_at"], "2026-03-04T09:00:00Z");
  EXPECT_EQ(inUTC["sessions"][0]["started_at"], "2026-03-02T17:00:00Z");
}

TEST(Snapshot, ListsAndTheirOrders) {
  AppData data = smallDocument();
  const Date monday = at(2026, 3, 2, 18, 0);
  // A later session stored first, a lift the catalogue does not know, one from long ago.
  data.sessions.insert(data.sessions.begin(),
                       workout("A0000000-0000-4000-8000-000000000003", "Late", monday + 86400,
                               {lift("my-own-lift", {set(10, 10, monday + 86400)}), lift("db-curl", {set(12, 10, monday + 86400)})}));
  // Offset -46 lies one day outside the history, so this session, and the old meal added below
  // with the same offset, must be missing from the lists.
  data.focusSessions.push_back(FocusSession{"f0000002", std::nullopt, "Old", dayKey(-46), kNow - 46 * 86400,
                                            kNow - 46 * 86400 + 600, 0, std::nullopt, kNow, std::nullopt, std::nullopt});
  data.focusSessions.push_back(FocusSession{"f0000003", std::nullopt, "Yesterday", dayKey(-1), kNow - 86400,
                                            kNow - 86400 + 600, 0, std::nullopt, kNow, std::nullopt, std::nullopt});
  data.meals.push_back(Meal{"m0000000", dayKey(-46), kNow - 46 * 86400, "Old", "", 1, 1, 1, 1, kNow});
  // Has the same time as the small document's meal but is stored after it, so a stable sort by
  // time alone would put it second; the expected order needs the tie broken by id.
  data.meals.push_back(Meal{"m0000009", "2026-03-04", at(2026, 3, 4, 8, 5), "Same time", "", 1, 1, 1, 1, kNow});
  const json s = build(data);

  ASSERT_EQ(s["sessions"].size(), 2u);
  EXPECT_EQ(s["sessions"][0]["name"], "Late");
  // Program lifts, then the workout in progress, then the sessions as stored; unknown lifts
  // have no entry.
  json ids = json::array();
  for (const json& e : s["exercises"]) ids.push_back(e["exercise_id"]);
  // Bench-press occurs in the program, the workout in progress and a session but is listed once,
  // at its first place. "my-own-lift" is stored ahead of "db-curl" and is passed over, as the
  // catalogue has no such lift.
  EXPECT_TRUE(sameTree(ids, {"bench-press", "barbell-row", "push-up", "db-curl"}));

  ASSERT_EQ(s["focus_sessions"].size(), 2u);
  EXPECT_EQ(s["focus_sessions"][0]["id"], "f0000001");
  EXPECT_EQ(s["focus_sessions"][1]["id"], "f0000003");
  ASSERT_EQ(s["meals"].size(), 2u);
  EXPECT_EQ(s["meals"][0]["id"], "m0000009");  // same time, greater id first
  EXPECT_EQ(s["today"]["meals"].size(), 2u);
  EXPECT_EQ(s["today"]["next_workout"], "Full A");
  EXPECT_EQ(s["program"]["next_workout"], "Full A");
  EXPECT_EQ(s["today"]["tasks"][0]["in_focus"], "running");
}

TEST(Snapshot, JsonTextOfAnyText) {
  AppData data = emptyDocument();
  // Text that is not UTF-8 is written with U+FFFD, never refused.
  data.favoriteMeals = {FavoriteMeal{"v0000001", "Caf\xC3(", 1, 1, 1, 1, kNow}};
  const std::string text = Snapshot::json(build(data));
  // "{}" is also what an unwritable snapshot gives, so it is ruled out before the text is parsed.
  ASSERT_NE(text, "{}");
  EXPECT_EQ(json::parse(text)["favorite_meals"][0]["name"], "Caf\xEF\xBF\xBD(");
  // Only a number that is not finite makes the object unwritable.
  data.settings.bodyweight = std::nan("");
  // One bad number anywhere gives up the whole text, not just its own key. An empty object yields
  // the same "{}", so a caller cannot tell the two apart by the text.
  EXPECT_EQ(Snapshot::json(build(data)), "{}");
  EXPECT_EQ(Snapshot::json(json::object()), "{}");
  // Keys are sorted at both levels although they are given in reverse, and 2.0 keeps its decimal
  // point.
  EXPECT_EQ(Snapshot::json({{"b", 1}, {"a", {{"d", 2.0}, {"c", "x"}}}}), R"({"a":{"c":"x","d":2.0},"b":1})");
}

}  // namespace
}  // namespace kova
