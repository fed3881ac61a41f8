/*
 * Checks how Change::fromToolCall turns a tool name and a JSON arguments object into a Change, or
 * into an empty optional when the call is refused. Most tests are tables of Call rows handed to
 * expectCalls, which sends a row through parse and compares the result with the expected optional;
 * the last test calls parse directly with nested and very long input. The tables pin down which
 * arguments are required, which may be absent or null, which ignore a wrong type, and which
 * combinations are refused. The tests share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "core/assistant/change.h"
#include "core/base/json.h"

namespace kova {

// Failures name the case held; the call itself is in the trace.
void PrintTo(const Change& change, std::ostream* os) { *os << "change of case " << change.value.index(); }

namespace {

using C = Change;
// Stands for a refused call in the tables. It converts to an empty optional in a Call row and also
// compares directly with the result of parse, which the last test relies on.
constexpr std::nullopt_t nothing = std::nullopt;

// One table row. The two pointers own nothing, so text built at run time has to stay alive until
// expectCalls returns; string literals meet this by themselves.
struct Call {
  const char* tool;
  const char* arguments;  // JSON text of the arguments object
  // Empty means the call must be refused as a whole. A row with a value demands the same case with
  // equal fields, so a call that is accepted with one argument dropped does not pass for a
  // refusal.
  std::optional<Change> expected;
};

// Runs one call through the JSON parser and then the change parser. The document lives only until
// the return, while the caller compares the Change afterwards, so a Change must not refer to text
// inside the document.
std::optional<Change> parse(const char* tool, const char* arguments) {
  json::Document doc = json::Document::parse(arguments);
  return Change::fromToolCall(tool, doc.root().object());
}

// Uses EXPECT_EQ rather than ASSERT_EQ, so a failing row doesn't stop the loop and one run reports
// the other wrong rows too.
void expectCalls(const std::vector<Call>& calls) {
  for (const Call& call : calls) {
    // Rows share this one source line in a failure report, so the tool name and the JSON are added
    // to the message to tell which row failed.
    EXPECT_EQ(parse(call.tool, call.arguments), call.expected) << call.tool << ' ' << call.arguments;
  }
}

// Builds the set expected from an entry with just a weight and reps: the third field stays empty
// and the last one false. If parsing starts to fill either of them from the arguments, the
// LogWorkout expectations change with it.
LoggedSet set(double weight, int reps) { return LoggedSet{weight, reps, std::nullopt, false}; }

// A tool name has to match to the letter: other capitals, a trailing space, a mere prefix and the
// empty name are refused. Tools that take no arguments accept an object with unrelated keys and
// ignore them, so "pause_focus" with a "task" still gives a plain PauseFocus.
TEST(ChangeParserTest, ToolNamesMatchExactly) {
  expectCalls({
      {"start_workout", "{}", C::StartWorkout{}},
      {"Start_Workout", "{}", nothing},
      {"startWorkout", "{}", nothing},
      {"start_workout ", "{}", nothing},
      {"", "{}", nothing},
      {"start", "{}", nothing},
      {"finish_workout", R"({"anything":[1,{"x":null}]})", C::FinishWorkout{}},
      {"pause_focus", R"({"task":"t1"})", C::PauseFocus{}},
      {"resume_focus", "{}", C::ResumeFocus{}},
      {"discard_workout", R"({"workout":3})", C::DiscardWorkout{}},
  });
}

TEST(ChangeParserTest, WorkoutInProgress) {
  // "start_workout" never refuses over its "workout" here; an empty text also counts as absent.
  // "log_set" and "unlog_set" are stricter: null means absent and unknown keys are ignored, but an
  // optional argument of the wrong type refuses the call rather than being dropped. Whole numbers
  // may be written with a fraction of zero, so 8.0 gives 8 reps while a set of 1.5 is refused.
  // Argument names are case-sensitive, as "Exercise" shows.
  expectCalls({
      // "workout" is lenient: any value that is not a text counts as absent.
      {"start_workout", R"({"workout":"w1"})", C::StartWorkout{"w1"}},
      {"start_workout", R"({"workout":"current"})", C::StartWorkout{"current"}},
      {"start_workout", R"({"workout":3})", C::StartWorkout{}},
      {"start_workout", R"({"workout":""})", C::StartWorkout{}},
      {"start_workout", R"({"workout":["w1"]})", C::StartWorkout{}},
      {"start_workout", R"({"workout":null})", C::StartWorkout{}},

      {"log_set", R"({"exercise":"bench"})", C::LogSet{"bench"}},
      {"log_set", R"({"exercise":"bench","weight":null,"extra":1})", C::LogSet{"bench"}},
      {"log_set", R"({"exercise":"bench","set":2,"weight":62.5,"reps":8.0})", C::LogSet{"bench", 2, 62.5, 8}},
      {"log_set", R"({"exercise":" bench "})", C::LogSet{" bench "}},  // passed on untrimmed
      {"log_set", R"({"exercise":"bench","reps":"8"})", nothing},
      {"log_set", R"({"exercise":"bench","reps":1000000})", nothing},
      {"log_set", R"({"exercise":"bench","set":1.5})", nothing},
      {"log_set", R"({"exercise":"bench","weight":true})", nothing},
      {"log_set", R"({"exercise":""})", nothing},
      {"log_set", R"({"exercise":null})", nothing},
      {"log_set", R"({"Exercise":"bench"})", nothing},
      {"log_set", "{}", nothing},

      {"unlog_set", R"({"exercise":"bench"})", C::UnlogSet{"bench"}},
      {"unlog_set", R"({"exercise":"bench","set":2})", C::UnlogSet{"bench", 2}},
      {"unlog_set", R"({"exercise":"bench","set":"2"})", nothing},
      {"unlog_set", R"({"set":2})", nothing},
  });
}

TEST(ChangeParserTest, WorkoutLifts) {
  // Numbers are checked for form, not for sense: a position of -1 and a set count of -999999 are
  // passed on, so whoever applies the change must check them. The same argument can be optional in
  // one tool and required in another: "sets": null is accepted by "add_exercise" as absent but
  // refused by "set_sets". An order must be a non-empty list of texts, and a single number among
  // the entries refuses it.
  expectCalls({
      {"swap_exercise", R"({"workout":"current","exercise":"bench","replacement":"dip"})",
       C::SwapExercise{"current", "bench", "dip"}},
      {"swap_exercise", R"({"workout":"current","exercise":"bench"})", nothing},
      {"swap_exercise", R"({"workout":"current","exercise":"bench","replacement":""})", nothing},

      {"add_exercise", R"({"workout":"w1","exercise":"row"})", C::AddExercise{"w1", "row"}},
      {"add_exercise", R"({"workout":"w1","exercise":"row","sets":3,"position":-1})",
       C::AddExercise{"w1", "row", 3, -1}},
      {"add_exercise", R"({"workout":"w1","exercise":"row","sets":null,"position":1})",
       C::AddExercise{"w1", "row", std::nullopt, 1}},
      {"add_exercise", R"({"workout":"w1","exercise":"row","sets":2.5})", nothing},
      {"add_exercise", R"({"exercise":"row"})", nothing},

      {"remove_exercise", R"({"workout":"w1","exercise":"row"})", C::RemoveExercise{"w1", "row"}},
      {"remove_exercise", R"({"workout":1,"exercise":"row"})", nothing},

      // The order's entries are not looked at further.
      {"reorder_exercises", R"({"workout":"w1","order":["a","","b"]})", C::ReorderExercises{"w1", {"a", "", "b"}}},
      {"reorder_exercises", R"({"workout":"w1","order":[]})", nothing},
      {"reorder_exercises", R"({"workout":"w1","order":"a"})", nothing},
      {"reorder_exercises", R"({"workout":"w1","order":["a",1]})", nothing},
      {"reorder_exercises", R"({"order":["a"]})", nothing},

      {"set_sets", R"({"workout":"w1","exercise":"row","sets":3})", C::SetSets{"w1", "row", 3}},
      {"set_sets", R"({"workout":"w1","exercise":"row","sets":-999999})", C::SetSets{"w1", "row", -999999}},
      {"set_sets", R"({"workout":"w1","exercise":"row"})", nothing},
      {"set_sets", R"({"workout":"w1","exercise":"row","sets":"3"})", nothing},
      {"set_sets", R"({"workout":"w1","exercise":"row","sets":null})", nothing},
  });
}

// A call that would change no goal is refused, whether it is empty, has only unknown keys, or
// gives null. A bad value refuses the call, except for the two flags, where it merely leaves the
// flag false. That is why "no_goal_weight": "yes" is harmless beside valid minutes but gives
// nothing alone.
TEST(ChangeParserTest, SetGoals) {
  // Expected result of the last row, which gives all twelve arguments at once. A goal weight and
  // the flag that clears it are both kept, so the parser doesn't settle that conflict; code that
  // applies the change has to.
  GoalChange every;
  every.deepWorkMinutes = 90;
  // Clock texts become minutes since midnight: "22:30" is 22 * 60 + 30 = 1350. A bare number such
  // as 1350 is refused as an argument, and so is "24:00".
  every.sleepBy = 1350;
  // Days are numbered from Sunday as 1 to Saturday as 7, so "mon" is 2 and "wed" is 4. The set
  // drops repeats and order: "Mon", "wed", "mon" gives {2, 4}.
  every.trainingDays = std::set<int64_t>{1, 7};
  every.sessionMinutes = 60;
  every.bodyWeight = 80.5;
  every.calorieTarget = 2100;
  every.proteinTarget = 150;
  every.carbTarget = 200;
  every.fatTarget = 70;
  every.goalWeight = 75;
  every.clearsGoalWeight = true;
  every.automaticTargets = true;
  // An empty "training_days" list is a real change to no training days and yields an empty set,
  // while null leaves the days untouched. Only three-letter day keys match, in any mix of capitals
  // shown here; one bad entry refuses the whole call instead of being skipped. Calorie targets
  // must be whole, so 2100.0 passes and 2100.5 doesn't, unlike meal calories, which are rounded. A
  // negative body weight passes through.
  expectCalls({
      {"set_goals", "{}", nothing},
      {"set_goals", R"({"unknown":5})", nothing},
      {"set_goals", R"({"deep_work_minutes":null})", nothing},
      {"set_goals", R"({"no_goal_weight":true})", C::SetGoals{{.clearsGoalWeight = true}}},
      {"set_goals", R"({"automatic_targets":true})", C::SetGoals{{.automaticTargets = true}}},
      // Lenient flags: false and every other value leave the flag false, so these are empty.
      {"set_goals", R"({"no_goal_weight":false})", nothing},
      {"set_goals", R"({"no_goal_weight":1,"automatic_targets":"yes"})", nothing},
      {"set_goals", R"({"no_goal_weight":"yes","deep_work_minutes":90})", C::SetGoals{{.deepWorkMinutes = 90}}},
      {"set_goals", R"({"training_days":["Mon","wed","mon"]})",
       C::SetGoals{{.trainingDays = std::set<int64_t>{2, 4}}}},
      {"set_goals", R"({"training_days":["SUN","Sat"]})", C::SetGoals{{.trainingDays = std::set<int64_t>{1, 7}}}},
      {"set_goals", R"({"training_days":[]})", C::SetGoals{{.trainingDays = std::set<int64_t>{}}}},
      {"set_goals", R"({"training_days":["monday"]})", nothing},
      {"set_goals", R"({"training_days":["m"]})", nothing},
      {"set_goals", R"({"training_days":["mon",""]})", nothing},
      {"set_goals", R"({"training_days":["mon",2]})", nothing},
      {"set_goals", R"({"training_days":"mon"})", nothing},
      {"set_goals", R"({"training_days":null,"sleep_by":"22:30"})", C::SetGoals{{.sleepBy = 1350}}},
      {"set_goals", R"({"sleep_by":1350})", nothing},
      {"set_goals", R"({"sleep_by":"24:00"})", nothing},
      {"set_goals", R"({"calorie_target":2100.5})", nothing},
      {"set_goals", R"({"calorie_target":2100.0})", C::SetGoals{{.calorieTarget = 2100}}},
      {"set_goals", R"({"goal_weight_kg":"75"})", nothing},
      {"set_goals", R"({"body_weight_kg":false})", nothing},
      {"set_goals", R"({"body_weight_kg":-3.5})", C::SetGoals{{.bodyWeight = -3.5}}},
      {"set_goals",
       R"({"deep_work_minutes":90,"session_minutes":60,"calorie_target":2100,"protein_target":150,
           "carb_target":200,"fat_target":70,"goal_weight_kg":75,"no_goal_weight":true,
           "automatic_targets":true,"body_weight_kg":80.5,"sleep_by":"22:30","training_days":["sun","sat"]})",
       C::SetGoals{every}},
  });
}

TEST(ChangeParserTest, SleepAndWeight) {
  // A missing or null "date" leaves the date empty in "confirm_sleep" and "log_weight", but an
  // empty text or a number there refuses the call. "log_sleep" can't do without its date. Its two
  // other arguments are checked even when one would be enough: 7 hours beside an empty bedtime is
  // refused. Bedtimes are minutes since midnight, so "23:15" gives 23 * 60 + 15 = 1395, and "0:45"
  // with its one-digit hour gives 45.
  expectCalls({
      // "on_time" is the one argument that takes 1 and 0 for true and false.
      {"confirm_sleep", R"({"on_time":1})", C::ConfirmSleep{std::nullopt, true}},
      {"confirm_sleep", R"({"on_time":true})", C::ConfirmSleep{std::nullopt, true}},
      {"confirm_sleep", R"({"on_time":0.0,"date":"2024-05-01"})", C::ConfirmSleep{"2024-05-01", false}},
      {"confirm_sleep", R"({"on_time":"yes"})", nothing},
      {"confirm_sleep", R"({"on_time":2})", nothing},
      {"confirm_sleep", R"({"on_time":null})", nothing},
      {"confirm_sleep", R"({"date":"2024-05-01"})", nothing},
      {"confirm_sleep", R"({"on_time":true,"date":""})", nothing},

      {"log_weight", R"({"body_weight_kg":80.5})", C::LogWeight{std::nullopt, 80.5}},
      {"log_weight", R"({"body_weight_kg":80,"date":"2024-05-01"})", C::LogWeight{"2024-05-01", 80}},
      {"log_weight", R"({"body_weight_kg":"80"})", nothing},
      {"log_weight", R"({"body_weight_kg":80,"date":5})", nothing},
      {"log_weight", R"({"date":"2024-05-01"})", nothing},

      // At least one of "asleep_hours" and "bedtime".
      {"log_sleep", R"({"date":"2024-05-01"})", nothing},
      {"log_sleep", R"({"date":"2024-05-01","asleep_hours":null,"bedtime":null})", nothing},
      {"log_sleep", R"({"date":"2024-05-01","asleep_hours":7.5})", C::LogSleep{"2024-05-01", 7.5}},
      {"log_sleep", R"({"date":"2024-05-01","bedtime":"23:15"})", C::LogSleep{"2024-05-01", std::nullopt, 1395}},
      {"log_sleep", R"({"date":"2024-05-01","asleep_hours":7,"bedtime":"0:45"})", C::LogSleep{"2024-05-01", 7, 45}},
      {"log_sleep", R"({"date":"2024-05-01","bedtime":1395})", nothing},
      {"log_sleep", R"({"date":"2024-05-01","asleep_hours":7,"bedtime":""})", nothing},
      {"log_sleep", R"({"asleep_hours":7.5})", nothing},
  });
}

TEST(ChangeParserTest, PlanDay) {
  // What the shorthand "all" expands to. A new key that "all" should cover has to be added here as
  // well, or the two rows that use it fail.
  const std::set<std::string> all{"deep_work", "training", "sleep_by"};
  // A plan needs a date and at least one thing to plan; empty "usual" and "tasks" lists don't
  // count, but "training": false does, since it says that the day has no training. The usual keys
  // are case-sensitive, unlike the weekday keys of "set_goals", and repeats collapse, so "all"
  // beside "training" equals "all". A task may be a plain text, which gives no minutes, or an
  // object with a title. One bad task refuses the whole plan rather than leaving a shorter one.
  expectCalls({
      {"plan_day", R"({"date":"2024-05-01"})", nothing},
      {"plan_day", R"({"date":"2024-05-01","usual":[],"tasks":[]})", nothing},
      {"plan_day", R"({"date":"2024-05-01","training":false})", C::PlanDay{"2024-05-01", {.training = false}}},
      {"plan_day", R"({"date":"2024-05-01","training":0})", nothing},
      {"plan_day", R"({"date":"2024-05-01","deep_work_minutes":120,"sleep_by":"23:00"})",
       C::PlanDay{"2024-05-01", {.deepWorkMinutes = 120, .sleepBy = 1380}}},
      {"plan_day", R"({"date":"2024-05-01","sleep_by":"23"})", nothing},
      {"plan_day", R"({"date":"2024-05-01","usual":["all"]})", C::PlanDay{"2024-05-01", {.usual = all}}},
      {"plan_day", R"({"date":"2024-05-01","usual":["all","training"]})", C::PlanDay{"2024-05-01", {.usual = all}}},
      {"plan_day", R"({"date":"2024-05-01","usual":["sleep_by","deep_work","sleep_by"]})",
       C::PlanDay{"2024-05-01", {.usual = {"deep_work", "sleep_by"}}}},
      {"plan_day", R"({"date":"2024-05-01","usual":["Deep_work"]})", nothing},
      {"plan_day", R"({"date":"2024-05-01","usual":["All"]})", nothing},
      {"plan_day", R"({"date":"2024-05-01","usual":"all"})", nothing},
      {"plan_day", R"({"date":"2024-05-01","tasks":["Read",{"title":"Gym","minutes":60}]})",
       C::PlanDay{"2024-05-01", {}, {NewTask("Read", std::nullopt), NewTask("Gym", 60)}}},
      {"plan_day", R"({"date":"2024-05-01","tasks":["Read",""]})", nothing},
      {"plan_day", R"({"date":"2024-05-01","tasks":["Read",{"title":"Gym","minutes":60.5}]})", nothing},
      {"plan_day", R"({"date":"2024-05-01","tasks":"Read"})", nothing},
      {"plan_day", R"({"training":true})", nothing},
      {"plan_day", R"({"date":"","training":true})", nothing},
  });
}

TEST(ChangeParserTest, Tasks) {
  // The limits on minutes differ between the tools: 100000 is refused when a task is added, while
  // 999999 passes in an update. In "update_task", "done": false is a change in its own right and
  // must not be mistaken for an absent value, whereas null is absent. A valid "done" doesn't
  // rescue an empty title. "move_to" is passed on as text without a check of its form, as the
  // value "d" shows. The expected UpdateTask values are positional: task, done, title, minutes,
  // new date.
  expectCalls({
      // The task is read from the arguments object itself.
      {"add_task", R"({"title":"Call","minutes":null})", C::AddTask{std::nullopt, NewTask("Call", std::nullopt)}},
      {"add_task", R"({"title":"Call","minutes":30,"date":"2024-05-01"})",
       C::AddTask{"2024-05-01", NewTask("Call", 30)}},
      {"add_task", R"({"title":"Call","date":null})", C::AddTask{std::nullopt, NewTask("Call", std::nullopt)}},
      {"add_task", R"({"minutes":30})", nothing},
      {"add_task", R"({"title":"Call","minutes":45.5})", nothing},
      {"add_task", R"({"title":"Call","minutes":"45"})", nothing},
      {"add_task", R"({"title":"Call","minutes":100000})", nothing},
      {"add_task", R"({"title":"Call","date":""})", nothing},
      {"add_task", R"({"title":""})", nothing},

      // At least one of "done", "title", "minutes" and "move_to".
      {"update_task", R"({"task":"t1"})", nothing},
      {"update_task", R"({"task":"t1","done":null,"title":null})", nothing},
      {"update_task", R"({"task":"t1","done":false})", C::UpdateTask{"t1", false}},
      {"update_task", R"({"task":"t1","title":"Call Bo"})", C::UpdateTask{"t1", std::nullopt, "Call Bo"}},
      {"update_task", R"({"task":"t1","minutes":999999})", C::UpdateTask{"t1", std::nullopt, std::nullopt, 999999}},
      {"update_task", R"({"task":"t1","move_to":"2024-05-02"})",
       C::UpdateTask{"t1", std::nullopt, std::nullopt, std::nullopt, "2024-05-02"}},
      {"update_task", R"({"task":"t1","done":true,"title":"x","minutes":5,"move_to":"d"})",
       C::UpdateTask{"t1", true, "x", 5, "d"}},
      {"update_task", R"({"task":"t1","done":0})", nothing},
      {"update_task", R"({"task":"t1","done":true,"title":""})", nothing},
      {"update_task", R"({"done":true})", nothing},

      {"remove_task", R"({"task":"t1"})", C::RemoveTask{"t1"}},
      {"remove_task", R"({"task":""})", nothing},
      {"remove_task", "{}", nothing},

      {"reorder_tasks", R"({"order":["b","a"]})", C::ReorderTasks{{"b", "a"}}},
      {"reorder_tasks", R"({"order":[]})", nothing},
      {"reorder_tasks", R"({"order":null})", nothing},
      {"reorder_tasks", "{}", nothing},
  });
}

// The same argument name follows different rules from tool to tool. An empty "note" is dropped by
// "stop_focus", kept as a value by "correct_focus" and refused by "log_focus", so a shared helper
// for reading notes would break at least one of them.
TEST(ChangeParserTest, Focus) {
  // In "correct_focus", removal wins: with "remove": true, valid minutes and note are left out of
  // the result, yet they are still checked, so "minutes": "5" refuses the call. A "remove" of 1
  // counts as false; alone it leaves nothing to correct, but beside 5 minutes the correction
  // stands. In "log_focus", null counts as absent when choosing between task and title, while an
  // empty task is refused even with a title. "9:05" becomes 9 * 60 + 5 = 545, and -5 minutes pass
  // through.
  expectCalls({
      {"start_focus", R"({"task":"t1"})", C::StartFocus{"t1", false}},
      {"start_focus", R"({"task":"t1","pomodoro":null})", C::StartFocus{"t1", false}},
      {"start_focus", R"({"task":"t1","pomodoro":true})", C::StartFocus{"t1", true}},
      {"start_focus", R"({"task":"t1","pomodoro":1})", nothing},
      {"start_focus", R"({"pomodoro":true})", nothing},

      // An empty note on stopping is no note.
      {"stop_focus", "{}", C::StopFocus{}},
      {"stop_focus", R"({"note":""})", C::StopFocus{}},
      {"stop_focus", R"({"note":null})", C::StopFocus{}},
      {"stop_focus", R"({"note":" "})", C::StopFocus{" "}},
      {"stop_focus", R"({"note":"Went well"})", C::StopFocus{"Went well"}},
      {"stop_focus", R"({"note":5})", nothing},

      // An empty note in a correction is a value; "remove" is lenient.
      {"correct_focus", R"({"session":"s1","note":""})", C::CorrectFocus{"s1", std::nullopt, "", false}},
      {"correct_focus", R"({"session":"s1","minutes":30,"note":"n","remove":false})",
       C::CorrectFocus{"s1", 30, "n", false}},
      {"correct_focus", R"({"session":"s1","remove":true})", C::CorrectFocus{"s1", std::nullopt, std::nullopt, true}},
      {"correct_focus", R"({"session":"s1","remove":true,"minutes":5,"note":"n"})",
       C::CorrectFocus{"s1", std::nullopt, std::nullopt, true}},
      {"correct_focus", R"({"session":"s1","remove":1})", nothing},
      {"correct_focus", R"({"session":"s1","remove":1,"minutes":5})", C::CorrectFocus{"s1", 5, std::nullopt, false}},
      {"correct_focus", R"({"session":"s1","remove":true,"minutes":"5"})", nothing},
      {"correct_focus", R"({"session":"s1","remove":true,"note":7})", nothing},
      {"correct_focus", R"({"session":"s1"})", nothing},
      {"correct_focus", R"({"session":"s1","minutes":null,"note":null})", nothing},
      {"correct_focus", R"({"remove":true})", nothing},

      // Exactly one of "task" and "title".
      {"log_focus", R"({"minutes":25,"task":"t1","title":"Reading"})", nothing},
      {"log_focus", R"({"minutes":25})", nothing},
      {"log_focus", R"({"minutes":25,"task":"t1","title":null})", C::LogFocus{{.task = "t1", .minutes = 25}}},
      {"log_focus", R"({"minutes":25,"title":"Reading","start":"9:05"})",
       C::LogFocus{{.title = "Reading", .minutes = 25, .start = 545}}},
      {"log_focus", R"({"minutes":-5,"task":"t1","date":"2024-05-01","note":"n"})",
       C::LogFocus{{.task = "t1", .minutes = -5, .date = "2024-05-01", .note = "n"}}},
      {"log_focus", R"({"minutes":25,"task":"t1","note":""})", nothing},
      {"log_focus", R"({"minutes":25,"task":"","title":"Reading"})", nothing},
      {"log_focus", R"({"minutes":25.5,"task":"t1"})", nothing},
      {"log_focus", R"({"minutes":25,"title":"Reading","start":"9"})", nothing},
      {"log_focus", R"({"task":"t1"})", nothing},
  });
}

TEST(ChangeParserTest, Meals) {
  // Expected result of the row that gives the most arguments. Carbs of 50.5 are rounded to 51, fat
  // of 0 is kept as a value instead of being treated as absent, and "8:15" becomes 8 * 60 + 15 =
  // 495. C++20 wants designated initializers in declaration order, so reordering the fields of
  // MealChange affects these tables.
  MealChange full{.name = "Oats", .note = "with milk", .calories = 350, .protein = 12, .carbs = 51, .fat = 0,
                  .date = "2024-05-01", .time = 495};
  // A meal needs either a favourite or a name with calories; calories given beside a favourite are
  // kept. Nutrients are rounded to the nearest whole number with halves going up: 350.4 gives 350,
  // 20.5 gives 21. Negative amounts and 100000 are refused, while 99999.4 still passes as 99999.
  // "save_favorite" always needs name and calories, and a favourite's id can't replace the name.
  // In "update_meal" an ignored "favorite" doesn't count as a change, so alone it is refused.
  expectCalls({
      {"log_meal", R"({"name":"Oats","calories":350.4})", C::LogMeal{{.name = "Oats", .calories = 350}}},
      {"log_meal",
       R"({"name":"Oats","note":"with milk","calories":350,"protein":12,"carbs":50.5,"fat":0,
           "date":"2024-05-01","time":"8:15"})",
       C::LogMeal{full}},
      {"log_meal", R"({"favorite":"fav1"})", C::LogMeal{{.favorite = "fav1"}}},
      {"log_meal", R"({"favorite":"fav1","calories":200})", C::LogMeal{{.calories = 200, .favorite = "fav1"}}},
      // Empty names, notes, dates and favourites are left out; an empty time gives nothing.
      {"log_meal", R"({"name":"Oats","calories":300,"note":"","date":"","favorite":""})",
       C::LogMeal{{.name = "Oats", .calories = 300}}},
      {"log_meal", R"({"name":"Oats","calories":300,"time":""})", nothing},
      {"log_meal", R"({"name":"","calories":300})", nothing},
      {"log_meal", R"({"favorite":"","calories":300})", nothing},
      {"log_meal", R"({"name":"Oats"})", nothing},
      {"log_meal", R"({"calories":300})", nothing},
      {"log_meal", R"({"name":"Oats","calories":100000})", nothing},
      {"log_meal", R"({"name":"Oats","calories":-1})", nothing},
      {"log_meal", R"({"name":"Oats","calories":"300"})", nothing},
      {"log_meal", R"({"favorite":"fav1","time":"8:60"})", nothing},
      {"log_meal", R"({"favorite":"fav1","name":5})", nothing},
      {"log_meal", R"({"favorite":"fav1","protein":true})", nothing},

      {"save_favorite", R"({"name":"Oats"})", nothing},
      {"save_favorite", R"({"calories":300})", nothing},
      {"save_favorite", R"({"favorite":"fav1","calories":300})", nothing},
      {"save_favorite", R"({"name":"Oats","calories":300,"protein":20.5})",
       C::SaveFavorite{{.name = "Oats", .calories = 300, .protein = 21}}},
      {"save_favorite", R"({"name":"Oats","calories":300,"note":""})", C::SaveFavorite{{.name = "Oats", .calories = 300}}},

      // Here an empty name, note or date gives nothing, and "favorite" is not read.
      {"update_meal", R"({"meal":"m1"})", nothing},
      {"update_meal", R"({"meal":"m1","note":""})", nothing},
      {"update_meal", R"({"meal":"m1","favorite":"fav1"})", nothing},
      {"update_meal", R"({"meal":"m1","calories":null})", nothing},
      {"update_meal", R"({"meal":"m1","calories":420.5})", C::UpdateMeal{"m1", {.calories = 421}}},
      {"update_meal", R"({"meal":"m1","name":"Soup","date":"2024-05-01","time":"12:30","favorite":"fav1"})",
       C::UpdateMeal{"m1", {.name = "Soup", .date = "2024-05-01", .time = 750}}},
      {"update_meal", R"({"meal":"m1","note":"salted","fat":99999.4})",
       C::UpdateMeal{"m1", {.note = "salted", .fat = 99999}}},
      {"update_meal", R"({"meal":"m1","protein":-3})", nothing},
      {"update_meal", R"({"meal":"m1","time":""})", nothing},
      {"update_meal", R"({"calories":300})", nothing},

      {"remove_meal", R"({"meal":"m1"})", C::RemoveMeal{"m1"}},
      {"remove_meal", R"({"meal":""})", nothing},
      {"remove_favorite", R"({"favorite":"fav1"})", C::RemoveFavorite{"fav1"}},
      {"remove_favorite", R"({"favorite":1})", nothing},
  });
}

TEST(ChangeParserTest, TuneExercise) {
  // At least one setting must be given, and "usual": false doesn't count as one, though a starting
  // weight of 0 does. Unlike the lenient flags of "set_goals", "usual" refuses the call when it is
  // a number. The expected value with five entries is positional: low reps, high reps, load step,
  // starting weight, usual.
  expectCalls({
      {"tune_exercise", R"({"exercise":"bench"})", nothing},
      {"tune_exercise", R"({"exercise":"bench","usual":false})", nothing},
      {"tune_exercise", R"({"exercise":"bench","usual":true})", C::TuneExercise{"bench", {.usual = true}}},
      {"tune_exercise", R"({"exercise":"bench","rep_low":6,"rep_high":10,"load_step":1.25,"starting_weight":40})",
       C::TuneExercise{"bench", {6, 10, 1.25, 40, false}}},
      {"tune_exercise", R"({"exercise":"bench","starting_weight":0})", C::TuneExercise{"bench", {.startingWeight = 0}}},
      {"tune_exercise", R"({"exercise":"bench","usual":1})", nothing},
      {"tune_exercise", R"({"exercise":"bench","rep_low":6.5})", nothing},
      {"tune_exercise", R"({"exercise":"bench","load_step":"1"})", nothing},
      {"tune_exercise", R"({"rep_low":6})", nothing},
  });
}

// One tool covers three corrections: removing the session, removing one set, or changing one set.
// The flags choose the case, and arguments that belong to another case refuse the call instead of
// being ignored, so a muddled request can't delete anything.
TEST(ChangeParserTest, CorrectWorkout) {
  using WC = WorkoutCorrection;
  // Null counts as not given, so "weight": null may stand beside either removal, but a value of
  // the wrong type, such as "reps": "", counts as given and is refused. A changed set needs the
  // exercise, the set number and at least one of weight and reps; the missing one stays empty, so
  // {"squat", 2, empty, 5} changes only the reps. A weight of 0 is a value. "remove": false and
  // "remove_set": false lead to the same case as leaving them out.
  expectCalls({
      {"correct_workout", R"({"session":"S1","remove":true})", C::CorrectWorkout{"S1", {WC::Remove{}}}},
      {"correct_workout", R"({"session":"S1","remove":true,"weight":null,"reps":null})",
       C::CorrectWorkout{"S1", {WC::Remove{}}}},
      // Beside "remove": true nothing else may be given, not even "remove_set": false.
      {"correct_workout", R"({"session":"S1","remove":true,"remove_set":false})", nothing},
      {"correct_workout", R"({"session":"S1","remove":true,"exercise":"squat"})", nothing},
      {"correct_workout", R"({"session":"S1","remove":true,"set":1})", nothing},
      {"correct_workout", R"({"session":"S1","remove":true,"reps":""})", nothing},
      // "remove" is optional, not lenient: a number gives nothing.
      {"correct_workout", R"({"session":"S1","remove":1})", nothing},
      {"correct_workout", R"({"session":"S1","remove":1,"exercise":"squat","set":2,"reps":5})", nothing},

      {"correct_workout", R"({"session":"S1","exercise":"squat","set":2})", nothing},
      {"correct_workout", R"({"session":"S1","exercise":"squat","set":2,"reps":5})",
       C::CorrectWorkout{"S1", {WC::Set{"squat", 2, std::nullopt, 5}}}},
      {"correct_workout", R"({"session":"S1","remove":false,"exercise":"squat","set":2,"weight":100})",
       C::CorrectWorkout{"S1", {WC::Set{"squat", 2, 100.0, std::nullopt}}}},
      {"correct_workout", R"({"session":"S1","remove_set":false,"exercise":"squat","set":1,"weight":0,"reps":3})",
       C::CorrectWorkout{"S1", {WC::Set{"squat", 1, 0.0, 3}}}},
      {"correct_workout", R"({"session":"S1","exercise":"squat","set":2,"weight":"100"})", nothing},
      {"correct_workout", R"({"session":"S1","exercise":"squat","set":2.5,"reps":5})", nothing},
      {"correct_workout", R"({"session":"S1","set":2,"reps":5})", nothing},
      {"correct_workout", R"({"session":"S1","exercise":"squat","reps":5})", nothing},

      {"correct_workout", R"({"session":"S1","remove_set":true,"exercise":"squat","set":2})",
       C::CorrectWorkout{"S1", {WC::RemoveSet{"squat", 2}}}},
      {"correct_workout", R"({"session":"S1","remove_set":true,"exercise":"squat","set":2,"weight":null})",
       C::CorrectWorkout{"S1", {WC::RemoveSet{"squat", 2}}}},
      {"correct_workout", R"({"session":"S1","remove_set":true,"exercise":"squat","set":2,"reps":5})", nothing},
      {"correct_workout", R"({"session":"S1","remove_set":true,"exercise":"squat"})", nothing},
      {"correct_workout", R"({"session":"S1","remove_set":"yes","exercise":"squat","set":2})", nothing},
      {"correct_workout", R"({"exercise":"squat","set":2,"reps":5})", nothing},
  });
}

TEST(ChangeParserTest, LogWorkout) {
  const char* squat = R"({"exercise":"squat","sets":[{"weight":100,"reps":5},{"weight":0,"reps":10}]})";
  // A weight of 0 is a valid entry, but the weight can't be left out: further down, a set with
  // only reps refuses the workout.
  WorkoutLog::Lift squatLift{"squat", {set(100, 5), set(0, 10)}};
  WorkoutLog::Lift rowLift{"row", {set(60, 8)}};
  // Puts the optional arguments after the exercises, so the result can't depend on the order of
  // keys. The row's set also carries "rir", which must leave no mark: the expected rowLift is
  // built without it.
  std::string two = std::string(R"({"date":"2024-05-01","exercises":[)") + squat +
                    R"(,{"exercise":"row","sets":[{"weight":60,"reps":8,"rir":1}]}],)" +
                    R"("workout":"w1","name":"Legs","start":"18:00","minutes":55})";
  // Both strings are named locals because the table keeps only their c_str() pointers, which must
  // stay valid while expectCalls runs.
  std::string one = std::string(R"({"date":"2024-05-01","exercises":[)") + squat + "]}";
  // Date and exercises are required, and a list without exercises or an exercise without sets is
  // refused. A single bad part refuses the whole workout, so it is never logged in part: the text
  // "row" after a valid squat gives nothing, as does a bad start or 5.5 minutes. The start "18:00"
  // becomes 18 * 60 = 1080.
  expectCalls({
      {"log_workout", one.c_str(), C::LogWorkout{{.date = "2024-05-01", .exercises = {squatLift}}}},
      {"log_workout", two.c_str(),
       C::LogWorkout{{"2024-05-01", "w1", "Legs", 1080, 55, {squatLift, rowLift}}}},
      {"log_workout", R"({"date":"2024-05-01","exercises":[{"exercise":"squat","sets":[{"reps":5}]}]})", nothing},
      {"log_workout", R"({"date":"2024-05-01","exercises":[{"exercise":"squat","sets":[]}]})", nothing},
      {"log_workout", R"({"date":"2024-05-01","exercises":[]})", nothing},
      {"log_workout", R"({"date":"2024-05-01"})", nothing},
      {"log_workout", R"({"exercises":[{"exercise":"squat","sets":[{"weight":1,"reps":5}]}]})", nothing},
      {"log_workout",
       R"({"date":"2024-05-01","exercises":[{"exercise":"squat","sets":[{"weight":1,"reps":5}]},"row"]})", nothing},
      {"log_workout",
       R"({"date":"2024-05-01","start":"25:00","exercises":[{"exercise":"squat","sets":[{"weight":1,"reps":5}]}]})",
       nothing},
      {"log_workout",
       R"({"date":"2024-05-01","minutes":5.5,"exercises":[{"exercise":"squat","sets":[{"weight":1,"reps":5}]}]})",
       nothing},
  });
}

TEST(ChangeParserTest, RenameProgram) {
  using W = ProgramNaming::Workout;
  // Either a split or a non-empty list of workouts is enough, and null for the other counts as
  // absent. Each workout entry must bring a name or a focus; "b" with neither refuses the call
  // even though "a" is complete. A single workout object in place of the list isn't accepted as a
  // list of one.
  expectCalls({
      {"rename_program", "{}", nothing},
      {"rename_program", R"({"workouts":[]})", nothing},
      {"rename_program", R"({"split":"Upper/Lower"})", C::RenameProgram{{"Upper/Lower", {}}}},
      {"rename_program", R"({"split":null,"workouts":[{"workout":"a","name":"Push"},{"workout":"b","focus":"Legs"}]})",
       C::RenameProgram{{std::nullopt, {W{"a", "Push", std::nullopt}, W{"b", std::nullopt, "Legs"}}}}},
      {"rename_program", R"({"workouts":[{"workout":"a","name":"Push"},{"workout":"b"}]})", nothing},
      {"rename_program", R"({"workouts":{"workout":"a","name":"Push"}})", nothing},
      {"rename_program", R"({"split":""})", nothing},
      {"rename_program", R"({"split":"PPL","workouts":null})", C::RenameProgram{{"PPL", {}}}},
  });
}

TEST(ChangeParserTest, ArgumentsThatAreNotObjectsOfTheRightShapeGiveNothing) {
  // Deeply nested and odd values where a tool expects something simple.
  std::string deep = R"({"order":)" + std::string(500, '[') + std::string(500, ']') + "}";
  // The outermost of the 500 brackets is the order list itself, so its one entry is another list
  // rather than a text.
  EXPECT_EQ(parse("reorder_tasks", deep.c_str()), nothing);
  // The inner list holds a valid day key, but lists are not flattened, so the entry is refused.
  EXPECT_EQ(parse("set_goals", R"({"training_days":[["mon"]]})"), nothing);
  // An object as a task is allowed, but its title must be a text; an object there is not searched
  // any deeper.
  EXPECT_EQ(parse("plan_day", R"({"date":"d","tasks":[{"title":{"x":1}}]})"), nothing);
  // A long entry that is no weekday key is refused without trouble.
  std::string longDay = R"({"training_days":[")" + std::string(100000, 'M') + R"("]})";
  // Day keys are matched regardless of capitals, so this entry gets past the type check and is
  // refused for its content. The 100000 letters make sure that the comparison copes with input far
  // longer than a key.
  EXPECT_EQ(parse("set_goals", longDay.c_str()), nothing);
}

}  // namespace
}  // namespace kova
