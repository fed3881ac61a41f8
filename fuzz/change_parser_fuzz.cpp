// Arbitrary tool calls through the assistant's tool-call parser. The input is a tool name, a
// line feed and the arguments text (without a line feed, the whole input is the name and the
// arguments are {}). Arguments that the JSON reader refuses, or whose root is no object, are
// what the app never hands on, so they end the run. The parser reads the arguments under the
// given name and under each of the 34 tool names, so every tool sees every argument shape.
//
// It aborts when a promise of the parser breaks: an exception escapes, an unknown name gives a
// change, a known name gives a change of another case, two reads of one call differ, or a
// change holds what no reader hands out (a time of day outside 0:00 … 23:59, a whole number at
// or beyond 1,000,000 in magnitude, a meal amount outside 0 … 100,000, an empty required text,
// a weekday number outside 1 … 7, a change equal to the default form that its tool refuses).
//
// Every change read is then applied to a copy of a small document (tasks, a finished and a
// running focus session, a meal, a favourite, a workout in progress) whose ids are those of the seed calls. It aborts
// when applying throws, when a change not made leaves the document's bytes other than they
// were, or when a change made leaves a document that no longer encodes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/assistant/apply_change.h"
#include "core/assistant/change.h"
#include "core/base/calendar.h"
#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/base/uuid.h"
#include "core/model/app_data.h"

namespace {

using namespace kova;

#define PARSER_CHECK(cond)                                                                  \
  do {                                                                                      \
    if (!(cond)) {                                                                          \
      std::fprintf(stderr, "change_parser_fuzz: broken promise: %s (line %d)\n", #cond, __LINE__); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

struct Tool {
  std::string_view name;
  std::size_t caseIndex;  // the case of `Change::Case` that the tool gives
};

constexpr Tool kTools[] = {
    {"start_workout", 0},  {"log_set", 1},          {"finish_workout", 30}, {"swap_exercise", 2},
    {"add_exercise", 3},   {"remove_exercise", 4},  {"reorder_exercises", 5}, {"set_sets", 6},
    {"set_goals", 7},      {"confirm_sleep", 8},    {"plan_day", 9},        {"add_task", 10},
    {"update_task", 11},   {"remove_task", 12},     {"reorder_tasks", 13},  {"start_focus", 14},
    {"stop_focus", 15},    {"correct_focus", 16},   {"log_meal", 17},       {"save_favorite", 19},
    {"remove_meal", 18},   {"remove_favorite", 20}, {"pause_focus", 31},    {"resume_focus", 32},
    {"log_focus", 21},     {"update_meal", 22},     {"discard_workout", 33}, {"unlog_set", 23},
    {"tune_exercise", 24}, {"correct_workout", 25}, {"log_workout", 26},    {"log_weight", 27},
    {"log_sleep", 28},     {"rename_program", 29},
};

void checkTime(const std::optional<int64_t>& t) { PARSER_CHECK(!t || (*t >= 0 && *t <= 1439)); }
void checkWhole(const std::optional<int64_t>& n) { PARSER_CHECK(!n || (*n > -1000000 && *n < 1000000)); }
void checkAmount(const std::optional<int64_t>& n) { PARSER_CHECK(!n || (*n >= 0 && *n <= 100000)); }
void checkNumber(const std::optional<double>& d) { PARSER_CHECK(!d || std::isfinite(*d)); }
void checkText(const std::string& s) { PARSER_CHECK(!s.empty()); }
void checkText(const std::optional<std::string>& s) { PARSER_CHECK(!s || !s->empty()); }

void checkMeal(const MealChange& m) {
  checkAmount(m.calories);
  checkAmount(m.protein);
  checkAmount(m.carbs);
  checkAmount(m.fat);
  checkTime(m.time);
  checkText(m.name);
  checkText(m.date);
  checkText(m.favorite);
}

void checkTask(const NewTask& t) {
  checkText(t.title);
  PARSER_CHECK(!t.minutes || (*t.minutes > -100000 && *t.minutes < 100000));
}

// What every change of its case holds, whatever the arguments were.
void checkChange(const Change& change) {
  if (auto* c = change.as<Change::LogSet>()) {
    checkText(c->exercise);
    checkWhole(c->set);
    checkWhole(c->reps);
    checkNumber(c->weight);
  } else if (auto* c = change.as<Change::SetGoals>()) {
    const GoalChange& g = c->goals;
    PARSER_CHECK(!(g == GoalChange{}));
    checkTime(g.sleepBy);
    for (const auto* n : {&g.deepWorkMinutes, &g.sessionMinutes, &g.calorieTarget, &g.proteinTarget,
                          &g.carbTarget, &g.fatTarget}) {
      checkWhole(*n);
    }
    checkNumber(g.bodyWeight);
    checkNumber(g.goalWeight);
    if (g.trainingDays) {
      for (int64_t d : *g.trainingDays) PARSER_CHECK(d >= 1 && d <= 7);
    }
  } else if (auto* c = change.as<Change::PlanDay>()) {
    checkText(c->date);
    PARSER_CHECK(!(c->plan == PlanChange{}) || !c->tasks.empty());
    checkTime(c->plan.sleepBy);
    for (const std::string& u : c->plan.usual) PARSER_CHECK(u == "deep_work" || u == "training" || u == "sleep_by");
    for (const NewTask& t : c->tasks) checkTask(t);
  } else if (auto* c = change.as<Change::AddTask>()) {
    checkTask(c->task);
    checkText(c->date);
  } else if (auto* c = change.as<Change::UpdateTask>()) {
    PARSER_CHECK(c->done || c->title || c->minutes || c->moveTo);
    checkWhole(c->minutes);
  } else if (auto* c = change.as<Change::CorrectFocus>()) {
    if (c->remove) PARSER_CHECK(!c->minutes && !c->note);
    if (!c->remove) PARSER_CHECK(c->minutes || c->note);
  } else if (auto* c = change.as<Change::StopFocus>()) {
    checkText(c->note);
  } else if (auto* c = change.as<Change::LogMeal>()) {
    checkMeal(c->meal);
    checkText(c->meal.note);
    PARSER_CHECK(c->meal.favorite || (c->meal.name && c->meal.calories));
  } else if (auto* c = change.as<Change::SaveFavorite>()) {
    checkMeal(c->meal);
    PARSER_CHECK(c->meal.name && c->meal.calories);
  } else if (auto* c = change.as<Change::UpdateMeal>()) {
    checkMeal(c->change);
    checkText(c->change.note);
    PARSER_CHECK(!c->change.favorite && !(c->change == MealChange{}));
  } else if (auto* c = change.as<Change::LogFocus>()) {
    PARSER_CHECK(c->log.task.has_value() != c->log.title.has_value());
    checkTime(c->log.start);
    checkWhole(c->log.minutes);
  } else if (auto* c = change.as<Change::TuneExercise>()) {
    PARSER_CHECK(!(c->tuning == TuningChange{}));
    checkWhole(c->tuning.repLow);
    checkWhole(c->tuning.repHigh);
  } else if (auto* c = change.as<Change::CorrectWorkout>()) {
    if (auto* s = std::get_if<WorkoutCorrection::Set>(&c->correction.value)) {
      PARSER_CHECK(s->weight || s->reps);
      checkWhole(s->set);
      checkWhole(s->reps);
    }
  } else if (auto* c = change.as<Change::LogWorkout>()) {
    PARSER_CHECK(!c->log.exercises.empty());
    checkTime(c->log.start);
    checkWhole(c->log.minutes);
    for (const WorkoutLog::Lift& lift : c->log.exercises) {
      checkText(lift.exercise);
      PARSER_CHECK(!lift.sets.empty());
      for (const LoggedSet& s : lift.sets) {
        PARSER_CHECK(std::isfinite(s.weight) && s.reps > -100000 && s.reps < 100000);
        PARSER_CHECK(!s.rir && !s.allOut);
      }
    }
  } else if (auto* c = change.as<Change::LogSleep>()) {
    PARSER_CHECK(c->asleepHours || c->bedtime);
    checkTime(c->bedtime);
  } else if (auto* c = change.as<Change::RenameProgram>()) {
    PARSER_CHECK(c->naming.split || !c->naming.workouts.empty());
    for (const auto& w : c->naming.workouts) PARSER_CHECK(!w.workout.empty() && (w.name || w.focus));
  } else if (auto* c = change.as<Change::ReorderTasks>()) {
    PARSER_CHECK(!c->order.empty());
  } else if (auto* c = change.as<Change::ReorderExercises>()) {
    PARSER_CHECK(!c->order.empty());
  }
}

std::optional<Change> parse(std::string_view tool, const json::Object& arguments) {
  try {
    return Change::fromToolCall(tool, arguments);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "change_parser_fuzz: the parser threw: %s\n", e.what());
    std::abort();
  } catch (...) {
    std::fprintf(stderr, "change_parser_fuzz: the parser threw\n");
    std::abort();
  }
}

constexpr Date kNow{819021600};  // 2026-12-15 10:00 UTC

AppData smallDocument() {
  const Date stamp = kNow - 86400 * 3;
  AppData d;
  for (const char* id : {"a1b2c3d4", "a", "b"}) {
    d.tasks.push_back(DayTask{id, std::string("Task ") + id, "2026-12-15", 45, static_cast<double>(d.tasks.size() + 1),
                              std::nullopt, stamp});
  }
  FocusSession finished;
  finished.id = "s1";
  finished.taskID = "a";
  finished.title = "Task a";
  finished.day = "2026-12-14";
  finished.startedAt = kNow - 86400;
  finished.endedAt = kNow - 86400 + 1800;
  finished.note = "First draft";
  finished.modifiedAt = stamp;
  FocusSession running = finished;
  running.id = "s2";
  running.taskID = "b";
  running.title = "Task b";
  running.day = "2026-12-15";
  running.startedAt = kNow - 1200;
  running.endedAt.reset();
  running.note.reset();
  d.focusSessions = {finished, running};
  d.meals.push_back(Meal{"m1", "2026-12-15", kNow - 7200, "Oats", "", 400, 20, 60, 10, stamp});
  d.favoriteMeals.push_back(FavoriteMeal{"fav1", "Oats", 400, 20, 60, 10, stamp});
  d.activeSession = WorkoutSession::make(
      "11111111-0000-4000-8000-000000000000", "upper-a", "Upper A", kNow - 1800, std::nullopt,
      {SessionExercise::make("E1", "bench-press",
                             {SessionSet{"S1", 80.0, 8, std::nullopt, kNow - 900},
                              SessionSet{"S2", 80.0, 8, std::nullopt, std::nullopt}},
                             120, SessionPhase::normal(), {}, "", "")},
      std::vector<std::string>{"bench-press"});
  return d;
}

void checkApply(const Change& change) {
  static const AppData pristine = smallDocument();
  static const std::string pristineBytes = pristine.encode();
  static const Calendar utc = Calendar::utc();
  // Fresh ids in a fixed sequence, so that every run of an input is the same run.
  static uint64_t drawn = 0;
  static ScopedUUIDSource ids([] {
    char text[40];
    std::snprintf(text, sizeof text, "%08llX-0000-4000-8000-000000000000",
                  static_cast<unsigned long long>(++drawn & 0xFFFFFFFFu));
    return std::string(text);
  });
  drawn = 0;

  AppData data = pristine;
  std::optional<ChangeOutcome> outcome;
  try {
    outcome = Changes::apply(change, std::nullopt, data, kNow, utc);
  } catch (...) {
    std::fprintf(stderr, "change_parser_fuzz: applying threw\n");
    std::abort();
  }
  PARSER_CHECK(!outcome->message.empty());
  if (!outcome->applied) {
    PARSER_CHECK(!outcome->finished && !outcome->startedWorkout && !outcome->startedFocus);
    PARSER_CHECK(data.encode() == pristineBytes);
    return;
  }
  try {
    (void)data.encode();
  } catch (const EncodeError& e) {
    std::fprintf(stderr, "change_parser_fuzz: the changed document does not encode: %s\n", e.what());
    std::abort();
  }
}

void checkCall(std::string_view tool, const json::Object& arguments) {
  std::optional<Change> once = parse(tool, arguments);
  PARSER_CHECK(parse(tool, arguments) == once);
  const Tool* known = nullptr;
  for (const Tool& t : kTools) {
    if (t.name == tool) known = &t;
  }
  if (!known) {
    PARSER_CHECK(!once);
    return;
  }
  if (!once) return;
  PARSER_CHECK(once->value.index() == known->caseIndex);
  checkChange(*once);
  checkApply(*once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t feed = input.find('\n');
  const std::string_view tool = input.substr(0, feed);
  const std::string_view text = feed == std::string_view::npos ? std::string_view("{}") : input.substr(feed + 1);

  std::optional<json::Document> doc;
  try {
    doc.emplace(json::Document::parse(text));
  } catch (const DecodeError&) {
    return 0;
  }
  const json::Value root = doc->root();
  if (root.kind() != json::Kind::object) return 0;
  const json::Object arguments = root.object();

  checkCall(tool, arguments);
  for (const Tool& t : kTools) checkCall(t.name, arguments);
  return 0;
}
