// The tool tables: which keys each tool reads, of which kind, and the rules that tie them
// together. `Change::fromToolCall` is declared with `Change` (change.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/assistant/change.h"
#include "core/assistant/change_arguments.h"
#include "core/assistant/weekday_keys.h"
#include "core/base/json.h"
#include "core/base/text.h"

namespace kova {

namespace {

// Reads the arguments of one call. A required argument must be given and of its kind; an
// optional one may be absent or null, but when given it must be of its kind; a lenient one takes
// a value of another kind as absent. The first broken rule makes the whole call give nothing:
// `broken` stays set from then on.
class Arguments {
 public:
  // Only a reference is kept, so the object must outlive the reader. The tool functions below
  // build the reader as a local over their own parameter, which satisfies this.
  explicit Arguments(const json::Object& object) : object_(object) {}

  // An absent key and a value that the kind function turns down end the same way. The result may
  // be dereferenced only after the caller has seen that broken is false.
  template <class T>
  std::optional<T> required(std::string_view key, std::optional<T> (*kind)(const json::Value&)) {
    if (std::optional<json::Value> v = object_.find(key)) {
      if (std::optional<T> out = kind(*v)) return out;
    }
    broken = true;
    return std::nullopt;
  }

  // Null is treated as absent before the kind function sees it, so it never breaks the call. A
  // value of the wrong kind does: for an optional whole number, a list sets broken, while null
  // just gives none.
  template <class T>
  std::optional<T> optional(std::string_view key, std::optional<T> (*kind)(const json::Value&)) {
    std::optional<json::Value> v = object_.find(key);
    if (!v || v->isNull()) return std::nullopt;
    std::optional<T> out = kind(*v);
    if (!out) broken = true;
    return out;
  }

  // Being const, this cannot set broken, so a bad value is lost silently. Use it only where
  // ignoring the argument is acceptable.
  template <class T>
  std::optional<T> lenient(std::string_view key, std::optional<T> (*kind)(const json::Value&)) const {
    std::optional<json::Value> v = object_.find(key);
    return v ? kind(*v) : std::nullopt;
  }

  // A lenient flag: true only when the value is the boolean true.
  bool lenientFlag(std::string_view key) const { return lenient(key, Changes::flag).value_or(false); }

  // For rules that forbid a key next to another one. Those depend on the key having been supplied,
  // whatever its value, so a typed read would not do.
  bool isGiven(std::string_view key) const { return Changes::isGiven(key, object_); }

  // Nothing resets this, so a tool function can do a run of reads and test it once. The test has
  // to come before a required value is dereferenced.
  bool broken = false;

 private:
  // Not owned; see the constructor for the lifetime it needs.
  const json::Object& object_;
};

// ---- Kinds that only one tool takes ----

// A list of weekday keys ("sun" … "sat", any letter case) as the set of their weekday numbers
// (1 = Sunday … 7 = Saturday); none when any entry is no weekday key.
std::optional<std::set<int64_t>> weekdaySet(const json::Value& value) {
  // An entry that is not a weekday key refuses the whole list rather than being skipped, so the
  // user never gets a partial set of days.
  std::optional<std::vector<std::string>> entries = Changes::textList(value);
  if (!entries) return std::nullopt;
  std::set<int64_t> days;
  for (const std::string& entry : *entries) {
    // Lowering turns a code point into one or more, so a text of more than three code points
    // (more than twelve bytes certainly) never lowers to a three-letter key; such a text is not
    // lowered at all.
    if (entry.size() > 12) return std::nullopt;
    std::string lower = unicode::toLower(entry);
    auto found = std::find(Snapshot::weekdayKeys.begin(), Snapshot::weekdayKeys.end(), lower);
    if (found == Snapshot::weekdayKeys.end()) return std::nullopt;
    // The position counts from 0 and the weekday number from 1: "SUN" is lowered to "sun", found
    // at position 0 and stored as 1. Repeated days merge in the set.
    days.insert(found - Snapshot::weekdayKeys.begin() + 1);
  }
  // An empty list comes back as a present, empty set, which callers can tell apart from an absent
  // argument.
  return days;
}

// The "usual" parts of a day plan: each entry one of `Changes::usualEntries` exactly, or "all"
// for the three of them.
std::optional<std::set<std::string>> usualParts(const json::Value& value) {
  std::optional<std::vector<std::string>> entries = Changes::textList(value);
  if (!entries) return std::nullopt;
  std::set<std::string> parts;
  // Entries are taken by non-const reference so that the text can be moved into the set instead of
  // copied.
  for (std::string& entry : *entries) {
    if (entry == "all") {
      // Since the parts are a set, "all" together with a named part, or given twice, still yields
      // one copy of each part.
      parts.insert(Changes::usualEntries.begin(), Changes::usualEntries.end());
    } else if (std::find(Changes::usualEntries.begin(), Changes::usualEntries.end(), entry) !=
               Changes::usualEntries.end()) {
      parts.insert(std::move(entry));
    } else {
      // One unknown entry makes the list none, which optional then counts as a broken argument and
      // so refuses the whole plan.
      return std::nullopt;
    }
  }
  return parts;
}

// A text list with at least one entry.
std::optional<std::vector<std::string>> nonEmptyTextList(const json::Value& value) {
  // None stands both for a value that is no text list and for an empty one. Read through required,
  // either refuses the call.
  std::optional<std::vector<std::string>> list = Changes::textList(value);
  if (list && list->empty()) return std::nullopt;
  return list;
}

// An empty list is not refused at this level; planDay treats it like an absent one.
std::optional<std::vector<NewTask>> taskList(const json::Value& value) {
  return Changes::listOf<NewTask>(value, NewTask::fromArgument);
}

std::optional<std::vector<ProgramNaming::Workout>> namingList(const json::Value& value) {
  return Changes::listOf(value, ProgramNaming::Workout::fromArgument);
}

// A finished workout without lifts has nothing to log, so an empty list is turned down like a
// value of the wrong kind.
std::optional<std::vector<WorkoutLog::Lift>> liftList(const json::Value& value) {
  std::optional<std::vector<WorkoutLog::Lift>> list = Changes::listOf(value, Changes::liftEntry);
  if (list && list->empty()) return std::nullopt;
  return list;
}

// The empty text counts as absent.
std::optional<std::string> absentWhenEmpty(std::optional<std::string> text) {
  // This runs on a value already read, so an empty text becomes none without marking the call as
  // broken.
  if (text && text->empty()) return std::nullopt;
  return text;
}

// ---- The tools, in the order of their tables ----

using Result = std::optional<Change>;

// No test of broken is needed, because the only read is lenient. A workout of the wrong kind
// therefore starts the workout as if none had been named.
Result startWorkout(const json::Object& object) {
  Arguments a(object);
  return Change::StartWorkout{a.lenient("workout", Changes::text)};
}

Result logSet(const json::Object& object) {
  Arguments a(object);
  auto exercise = a.required("exercise", Changes::text);
  auto set = a.optional("set", Changes::wholeNumber);
  auto weight = a.optional("weight", Changes::number);
  auto reps = a.optional("reps", Changes::wholeNumber);
  // The reads above go on after a failure, and exercise may be empty at this point. Moving this
  // test below the return would dereference an empty optional.
  if (a.broken) return std::nullopt;
  return Change::LogSet{std::move(*exercise), set, weight, reps};
}

// The arguments are ignored, so extra keys do not turn the call down. The other tools without
// arguments behave the same way.
Result finishWorkout(const json::Object&) { return Change::FinishWorkout{}; }

Result swapExercise(const json::Object& object) {
  Arguments a(object);
  auto workout = a.required("workout", Changes::text);
  auto exercise = a.required("exercise", Changes::text);
  auto replacement = a.required("replacement", Changes::text);
  if (a.broken) return std::nullopt;
  return Change::SwapExercise{std::move(*workout), std::move(*exercise), std::move(*replacement)};
}

// Sets and position are passed on as none when left out, so the default is chosen by whoever
// applies the change. Only workout and exercise are needed to build it.
Result addExercise(const json::Object& object) {
  Arguments a(object);
  auto workout = a.required("workout", Changes::text);
  auto exercise = a.required("exercise", Changes::text);
  auto sets = a.optional("sets", Changes::wholeNumber);
  auto position = a.optional("position", Changes::wholeNumber);
  if (a.broken) return std::nullopt;
  return Change::AddExercise{std::move(*workout), std::move(*exercise), sets, position};
}

Result removeExercise(const json::Object& object) {
  Arguments a(object);
  auto workout = a.required("workout", Changes::text);
  auto exercise = a.required("exercise", Changes::text);
  if (a.broken) return std::nullopt;
  return Change::RemoveExercise{std::move(*workout), std::move(*exercise)};
}

Result reorderExercises(const json::Object& object) {
  Arguments a(object);
  auto workout = a.required("workout", Changes::text);
  // The ids are not compared with the workout here, as the parser sees no document. An order that
  // leaves out or repeats a lift still parses.
  auto order = a.required("order", nonEmptyTextList);
  if (a.broken) return std::nullopt;
  return Change::ReorderExercises{std::move(*workout), std::move(*order)};
}

Result setSets(const json::Object& object) {
  Arguments a(object);
  auto workout = a.required("workout", Changes::text);
  auto exercise = a.required("exercise", Changes::text);
  // Required here, unlike in addExercise, because without a number this change would say nothing.
  auto sets = a.required("sets", Changes::wholeNumber);
  if (a.broken) return std::nullopt;
  return Change::SetSets{std::move(*workout), std::move(*exercise), *sets};
}

Result setGoals(const json::Object& object) {
  Arguments a(object);
  GoalChange goals;
  goals.deepWorkMinutes = a.optional("deep_work_minutes", Changes::wholeNumber);
  goals.sessionMinutes = a.optional("session_minutes", Changes::wholeNumber);
  goals.calorieTarget = a.optional("calorie_target", Changes::wholeNumber);
  goals.proteinTarget = a.optional("protein_target", Changes::wholeNumber);
  goals.carbTarget = a.optional("carb_target", Changes::wholeNumber);
  goals.fatTarget = a.optional("fat_target", Changes::wholeNumber);
  goals.goalWeight = a.optional("goal_weight_kg", Changes::number);
  // The two flags are lenient, so "no_goal_weight": "yes" reads as false while the other goals
  // still apply. A goal weight given together with a true flag is not refused here; both are
  // passed on.
  goals.clearsGoalWeight = a.lenientFlag("no_goal_weight");
  goals.automaticTargets = a.lenientFlag("automatic_targets");
  goals.bodyWeight = a.optional("body_weight_kg", Changes::number);
  goals.sleepBy = a.optional("sleep_by", Changes::clockTime);
  goals.trainingDays = a.optional("training_days", weekdaySet);
  // The comparison with a default GoalChange catches a call that sets no goal, such as one with
  // only unknown keys. A new goal field takes part in it only if the equality of GoalChange covers
  // that field.
  if (a.broken || goals == GoalChange{}) return std::nullopt;
  return Change::SetGoals{std::move(goals)};
}

Result confirmSleep(const json::Object& object) {
  Arguments a(object);
  auto onTime = a.required("on_time", Changes::yesOrNo);
  // A missing date stays none instead of becoming today, since the parser has no clock. An
  // explicit value of the wrong kind still refuses the call.
  auto date = a.optional("date", Changes::text);
  if (a.broken) return std::nullopt;
  return Change::ConfirmSleep{std::move(date), *onTime};
}

Result planDay(const json::Object& object) {
  Arguments a(object);
  auto date = a.required("date", Changes::text);
  PlanChange plan;
  plan.deepWorkMinutes = a.optional("deep_work_minutes", Changes::wholeNumber);
  plan.training = a.optional("training", Changes::flag);
  plan.sleepBy = a.optional("sleep_by", Changes::clockTime);
  // Absent, null and an empty list all end as the empty set, so "usual": [] alone does not make a
  // plan.
  plan.usual = a.optional("usual", usualParts).value_or(std::set<std::string>{});
  auto tasks = a.optional("tasks", taskList).value_or(std::vector<NewTask>{});
  // A date by itself plans nothing and is refused. "training": false does count, because the field
  // then holds a value, which differs from none.
  if (a.broken || (plan == PlanChange{} && tasks.empty())) return std::nullopt;
  return Change::PlanDay{std::move(*date), std::move(plan), std::move(tasks)};
}

Result addTask(const json::Object& object) {
  Arguments a(object);
  auto date = a.optional("date", Changes::text);
  // The task's fields lie beside "date" at the top level of the call, so the same object is read
  // twice: once here for the date and once as a whole by NewTask.
  std::optional<NewTask> task = NewTask::fromArgument(object);
  if (a.broken || !task) return std::nullopt;
  return Change::AddTask{std::move(date), std::move(*task)};
}

Result updateTask(const json::Object& object) {
  Arguments a(object);
  auto task = a.required("task", Changes::text);
  auto done = a.optional("done", Changes::flag);
  auto title = a.optional("title", Changes::text);
  auto minutes = a.optional("minutes", Changes::wholeNumber);
  auto moveTo = a.optional("move_to", Changes::text);
  // These tests ask whether a value is present, not whether it is true, so "done": false is a
  // valid update that reopens a task. A call with nothing but the task id is refused.
  if (a.broken || (!done && !title && !minutes && !moveTo)) return std::nullopt;
  return Change::UpdateTask{std::move(*task), done, std::move(title), minutes, std::move(moveTo)};
}

Result removeTask(const json::Object& object) {
  Arguments a(object);
  auto task = a.required("task", Changes::text);
  if (a.broken) return std::nullopt;
  return Change::RemoveTask{std::move(*task)};
}

Result reorderTasks(const json::Object& object) {
  Arguments a(object);
  auto order = a.required("order", nonEmptyTextList);
  if (a.broken) return std::nullopt;
  return Change::ReorderTasks{std::move(*order)};
}

Result startFocus(const json::Object& object) {
  Arguments a(object);
  auto task = a.required("task", Changes::text);
  auto pomodoro = a.optional("pomodoro", Changes::flag);
  if (a.broken) return std::nullopt;
  // Leaving pomodoro out means false, yet a value of the wrong kind has already refused the call,
  // because it was read as optional and not as lenient.
  return Change::StartFocus{std::move(*task), pomodoro.value_or(false)};
}

Result stopFocus(const json::Object& object) {
  Arguments a(object);
  auto note = a.optional("note", Changes::anyText);
  if (a.broken) return std::nullopt;
  // Stopping with an empty note leaves no note.
  return Change::StopFocus{absentWhenEmpty(std::move(note))};
}

Result correctFocus(const json::Object& object) {
  Arguments a(object);
  auto session = a.required("session", Changes::text);
  auto minutes = a.optional("minutes", Changes::wholeNumber);
  // Here an empty note is a value: it clears the session's note.
  auto note = a.optional("note", Changes::anyText);
  // Lenient, so only the boolean true removes the session. With any other value the call is judged
  // as an ordinary correction.
  bool remove = a.lenientFlag("remove");
  if (a.broken) return std::nullopt;
  // Removal wins over the other fields: minutes and note given with it are dropped, although they
  // must still be of their kind to get past the test above.
  if (remove) return Change::CorrectFocus{std::move(*session), std::nullopt, std::nullopt, true};
  // An empty note is a present value, so "note": "" passes and clears the note, while a call with
  // the session alone is refused.
  if (!minutes && !note) return std::nullopt;
  return Change::CorrectFocus{std::move(*session), minutes, std::move(note), false};
}

// The fields of a meal that "log_meal", "save_favorite" and "update_meal" share.
void readMealAmounts(Arguments& a, MealChange& meal) {
  meal.calories = a.optional("calories", Changes::mealAmount);
  meal.protein = a.optional("protein", Changes::mealAmount);
  meal.carbs = a.optional("carbs", Changes::mealAmount);
  meal.fat = a.optional("fat", Changes::mealAmount);
  meal.time = a.optional("time", Changes::clockTime);
}

// The meal of "log_meal" and "save_favorite": an empty name, note, date or favourite is left
// out.
MealChange newMeal(Arguments& a) {
  // Nothing is refused at this point. Both callers test broken and then apply their own rule about
  // which fields must be there.
  MealChange meal;
  readMealAmounts(a, meal);
  // Emptied texts must become none here, since the callers check presence only; an empty name
  // would otherwise pass as a name.
  meal.name = absentWhenEmpty(a.optional("name", Changes::anyText));
  meal.note = absentWhenEmpty(a.optional("note", Changes::anyText));
  meal.date = absentWhenEmpty(a.optional("date", Changes::anyText));
  meal.favorite = absentWhenEmpty(a.optional("favorite", Changes::anyText));
  return meal;
}

Result logMeal(const json::Object& object) {
  Arguments a(object);
  MealChange meal = newMeal(a);
  // A favourite is enough by itself; without one, both name and calories are needed. A name alone
  // is refused, and so is an empty favourite with a name alone, because the empty text was already
  // dropped.
  if (a.broken || (!meal.favorite && !(meal.name && meal.calories))) return std::nullopt;
  return Change::LogMeal{std::move(meal)};
}

Result saveFavorite(const json::Object& object) {
  Arguments a(object);
  MealChange meal = newMeal(a);
  // A favourite id does not stand in for the name and calories here, unlike in logMeal.
  if (a.broken || !meal.name || !meal.calories) return std::nullopt;
  return Change::SaveFavorite{std::move(meal)};
}

Result removeMeal(const json::Object& object) {
  Arguments a(object);
  auto meal = a.required("meal", Changes::text);
  if (a.broken) return std::nullopt;
  return Change::RemoveMeal{std::move(*meal)};
}

Result removeFavorite(const json::Object& object) {
  Arguments a(object);
  auto favorite = a.required("favorite", Changes::text);
  if (a.broken) return std::nullopt;
  return Change::RemoveFavorite{std::move(*favorite)};
}

Result pauseFocus(const json::Object&) { return Change::PauseFocus{}; }

Result resumeFocus(const json::Object&) { return Change::ResumeFocus{}; }

Result logFocus(const json::Object& object) {
  Arguments a(object);
  FocusLog log;
  // Kept in a local until the test below has passed, because log.minutes can only be filled from a
  // value that is present.
  auto minutes = a.required("minutes", Changes::wholeNumber);
  log.task = a.optional("task", Changes::text);
  log.title = a.optional("title", Changes::text);
  log.date = a.optional("date", Changes::text);
  log.start = a.optional("start", Changes::clockTime);
  // The comparison after these reads refuses two cases at once: task and title both absent (false
  // equals false) and both given (true equals true). Exactly one of them lets the call through.
  log.note = a.optional("note", Changes::text);
  // The work is on a task or under a title, never both.
  if (a.broken || log.task.has_value() == log.title.has_value()) return std::nullopt;
  log.minutes = *minutes;
  return Change::LogFocus{std::move(log)};
}

Result updateMeal(const json::Object& object) {
  Arguments a(object);
  auto meal = a.required("meal", Changes::text);
  MealChange change;
  readMealAmounts(a, change);
  // The three texts are not passed through absentWhenEmpty as in newMeal, so whatever this read
  // yields is taken as the new value.
  change.name = a.optional("name", Changes::text);
  change.note = a.optional("note", Changes::text);
  change.date = a.optional("date", Changes::text);
  // The meal id is held apart from the change, so a call that names a meal but alters nothing
  // equals the default and is refused.
  if (a.broken || change == MealChange{}) return std::nullopt;
  return Change::UpdateMeal{std::move(*meal), std::move(change)};
}

Result discardWorkout(const json::Object&) { return Change::DiscardWorkout{}; }

Result unlogSet(const json::Object& object) {
  Arguments a(object);
  auto exercise = a.required("exercise", Changes::text);
  // A missing set number is passed on as none; which set that means is settled when the change is
  // applied.
  auto set = a.optional("set", Changes::wholeNumber);
  if (a.broken) return std::nullopt;
  return Change::UnlogSet{std::move(*exercise), set};
}

Result tuneExercise(const json::Object& object) {
  Arguments a(object);
  auto exercise = a.required("exercise", Changes::text);
  TuningChange tuning;
  // The two ends of the range are read independently and not compared, so one may be changed
  // without the other and a reversed pair still parses.
  tuning.repLow = a.optional("rep_low", Changes::wholeNumber);
  tuning.repHigh = a.optional("rep_high", Changes::wholeNumber);
  tuning.loadStep = a.optional("load_step", Changes::number);
  tuning.startingWeight = a.optional("starting_weight", Changes::number);
  // Absent and false become the same value here, so "usual": false adds nothing to a call that has
  // no other tuning.
  tuning.usual = a.optional("usual", Changes::flag).value_or(false);
  if (a.broken || tuning == TuningChange{}) return std::nullopt;
  return Change::TuneExercise{std::move(*exercise), std::move(tuning)};
}

Result correctWorkout(const json::Object& object) {
  Arguments a(object);
  auto session = a.required("session", Changes::text);
  // The call has three forms: remove the workout, remove one set, or correct one set. The two
  // flags are read first because they decide which other keys are required or forbidden.
  auto remove = a.optional("remove", Changes::flag);
  auto removeSet = a.optional("remove_set", Changes::flag);
  if (a.broken) return std::nullopt;
  if (remove.value_or(false)) {
    // Removing the whole workout takes nothing else, not even "remove_set": false.
    for (std::string_view key : {"exercise", "set", "weight", "reps", "remove_set"}) {
      // Presence is checked rather than kind, so a contradictory call is refused instead of
      // deleting a whole workout when perhaps one set was meant.
      if (a.isGiven(key)) return std::nullopt;
    }
    return Change::CorrectWorkout{std::move(*session), WorkoutCorrection{WorkoutCorrection::Remove{}}};
  }
  // Required only from here on; asking for exercise and set earlier would refuse the form that
  // removes the workout and has neither.
  auto exercise = a.required("exercise", Changes::text);
  auto set = a.required("set", Changes::wholeNumber);
  auto weight = a.optional("weight", Changes::number);
  auto reps = a.optional("reps", Changes::wholeNumber);
  // A second test is needed because the reads since the first one can break the call too, and both
  // exercise and set are dereferenced below.
  if (a.broken) return std::nullopt;
  if (removeSet.value_or(false)) {
    // New amounts for a set that is being removed contradict each other, so the call is refused
    // rather than one side being chosen.
    if (a.isGiven("weight") || a.isGiven("reps")) return std::nullopt;
    return Change::CorrectWorkout{std::move(*session),
                                  WorkoutCorrection{WorkoutCorrection::RemoveSet{std::move(*exercise), *set}}};
  }
  // Naming a set without a new weight or new reps corrects nothing. One of the two is enough, and
  // the other is passed on as none.
  if (!weight && !reps) return std::nullopt;
  return Change::CorrectWorkout{std::move(*session),
                                WorkoutCorrection{WorkoutCorrection::Set{std::move(*exercise), *set, weight, reps}}};
}

Result logWorkout(const json::Object& object) {
  Arguments a(object);
  auto date = a.required("date", Changes::text);
  auto exercises = a.required("exercises", liftList);
  WorkoutLog log;
  // Workout and name are not tied to each other: both, one or neither may be given.
  log.workout = a.optional("workout", Changes::text);
  log.name = a.optional("name", Changes::text);
  log.start = a.optional("start", Changes::clockTime);
  log.minutes = a.optional("minutes", Changes::wholeNumber);
  // Date and exercises are moved out only below this test, since either may be empty before it.
  if (a.broken) return std::nullopt;
  log.date = std::move(*date);
  log.exercises = std::move(*exercises);
  return Change::LogWorkout{std::move(log)};
}

Result logWeight(const json::Object& object) {
  Arguments a(object);
  auto weight = a.required("body_weight_kg", Changes::number);
  // A weight without a date is allowed and keeps none as its day, whereas logSleep insists on a
  // date.
  auto date = a.optional("date", Changes::text);
  if (a.broken) return std::nullopt;
  return Change::LogWeight{std::move(date), *weight};
}

Result logSleep(const json::Object& object) {
  Arguments a(object);
  auto date = a.required("date", Changes::text);
  auto asleepHours = a.optional("asleep_hours", Changes::number);
  auto bedtime = a.optional("bedtime", Changes::clockTime);
  // Either measure is enough, for example a bedtime without hours. A date with neither records
  // nothing and is refused.
  if (a.broken || (!asleepHours && !bedtime)) return std::nullopt;
  return Change::LogSleep{std::move(*date), asleepHours, bedtime};
}

Result renameProgram(const json::Object& object) {
  Arguments a(object);
  ProgramNaming naming;
  naming.split = a.optional("split", Changes::text);
  // An empty list is the same as none, so it must come with a split name for the call to have
  // something to rename.
  naming.workouts = a.optional("workouts", namingList).value_or(std::vector<ProgramNaming::Workout>{});
  if (a.broken || (!naming.split && naming.workouts.empty())) return std::nullopt;
  return Change::RenameProgram{std::move(naming)};
}

// Ties a tool's name to the function that reads its arguments. Plain function pointers are enough,
// as the functions hold no state, and they let the table be constexpr.
struct Tool {
  std::string_view name;
  Result (*parse)(const json::Object&);
};

// The size must equal the number of rows. One row too many does not compile, but one too few does
// and leaves an entry with an empty name and a null function, so change the number along with the
// rows.
constexpr std::array<Tool, 34> kTools{{
    {"start_workout", startWorkout},
    {"log_set", logSet},
    {"finish_workout", finishWorkout},
    {"swap_exercise", swapExercise},
    {"add_exercise", addExercise},
    {"remove_exercise", removeExercise},
    {"reorder_exercises", reorderExercises},
    {"set_sets", setSets},
    {"set_goals", setGoals},
    {"confirm_sleep", confirmSleep},
    {"plan_day", planDay},
    {"add_task", addTask},
    {"update_task", updateTask},
    {"remove_task", removeTask},
    {"reorder_tasks", reorderTasks},
    {"start_focus", startFocus},
    {"stop_focus", stopFocus},
    {"correct_focus", correctFocus},
    {"log_meal", logMeal},
    {"save_favorite", saveFavorite},
    {"remove_meal", removeMeal},
    {"remove_favorite", removeFavorite},
    {"pause_focus", pauseFocus},
    {"resume_focus", resumeFocus},
    {"log_focus", logFocus},
    {"update_meal", updateMeal},
    {"discard_workout", discardWorkout},
    {"unlog_set", unlogSet},
    {"tune_exercise", tuneExercise},
    {"correct_workout", correctWorkout},
    {"log_workout", logWorkout},
    {"log_weight", logWeight},
    {"log_sleep", logSleep},
    {"rename_program", renameProgram},
}};

}  // namespace

// Gives none both for an unknown tool and for arguments that break a rule, so the caller cannot
// tell the two apart. A change that comes back has the right form only; whether its ids and days
// exist is not checked here.
std::optional<Change> Change::fromToolCall(std::string_view tool, const json::Object& arguments) {
  for (const Tool& t : kTools) {
    // Names match exactly, including case. The first match ends the search even if its function
    // gives none, so a name listed twice would never reach its second row.
    if (t.name == tool) return t.parse(arguments);
  }
  return std::nullopt;
}

}  // namespace kova
