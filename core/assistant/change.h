// One change that the assistant asks for.
//
// An assistant tool call (a snake_case tool name and a JSON object of arguments) becomes one
// `Change`: one of 34 cases, each a small struct that carries what the call said, unchecked
// against the document. Ids, names, notes and day keys are held exactly as given; times of day
// are already minutes after midnight; numbers are held only to the bounds of their argument
// kinds. The rules that apply a change check the rest.
//
// All of these are plain values with member-wise equality: the same case and equal fields;
// optional fields are equal when both are absent or both present and equal; doubles compare
// by numeric value; lists compare in order and sets as sets. Every field can be read and
// written on its own.
//
// Whole numbers are int64_t. Times of day (`sleepBy`, `bedtime`, every `start` and `time`) are
// minutes after midnight, 0 … 1439; weights are kilograms; `minutes` are durations in minutes;
// a `set` is counted from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/base/json.h"
#include "core/training/engine_records.h"

namespace kova {

// ---- Payload records ----

// A task to create: its title and, when given, its planned minutes. It has no default form.
struct NewTask {
  std::string title{};
  std::optional<int64_t> minutes{};

  NewTask(std::string title, std::optional<int64_t> minutes) : title(std::move(title)), minutes(minutes) {}

  // One task entry of a tool call: a text of at least one character (the title, no minutes), or
  // an object as the overload below reads it. Any other value gives none. Never throws.
  static std::optional<NewTask> fromArgument(const json::Value& value);
  // A task entry that is an object: "title" a text of at least one character; "minutes" absent,
  // null, or a number equal to its nearest integer with magnitude below 100,000. Other keys are
  // ignored. Never throws.
  static std::optional<NewTask> fromArgument(const json::Object& object);

  bool operator==(const NewTask&) const = default;
};

// A meal to log, save as a favourite, or the fields of a meal to change. `favorite` is the id of
// a favourite meal to start from. The default form has every field absent.
struct MealChange {
  std::optional<std::string> name{};
  std::optional<std::string> note{};
  std::optional<int64_t> calories{};  // kcal
  std::optional<int64_t> protein{};   // g
  std::optional<int64_t> carbs{};     // g
  std::optional<int64_t> fat{};       // g
  std::optional<std::string> date{};  // day key
  std::optional<int64_t> time{};      // minutes after midnight
  std::optional<std::string> favorite{};

  bool operator==(const MealChange&) const = default;
};

// The goals of one day to plan. `usual` names the parts to take back from the usual goals:
// "deep_work", "training", "sleep_by". The default form has the optionals absent and `usual`
// empty.
struct PlanChange {
  std::optional<int64_t> deepWorkMinutes{};
  std::optional<bool> training{};
  std::optional<int64_t> sleepBy{};
  std::set<std::string> usual{};

  bool operator==(const PlanChange&) const = default;
};

// New standing goals and food targets. `trainingDays` holds weekday numbers (1 = Sunday …
// 7 = Saturday); an empty set is a value (no training days), unlike an absent one.
// `clearsGoalWeight` asks to drop the weight to reach; `automaticTargets` asks to let the coach
// set the food targets again. The default form has every optional absent and both flags false.
struct GoalChange {
  std::optional<int64_t> deepWorkMinutes{};
  std::optional<int64_t> sleepBy{};
  std::optional<std::set<int64_t>> trainingDays{};
  std::optional<int64_t> sessionMinutes{};
  std::optional<double> bodyWeight{};  // kg
  std::optional<int64_t> calorieTarget{};
  std::optional<int64_t> proteinTarget{};
  std::optional<int64_t> carbTarget{};
  std::optional<int64_t> fatTarget{};
  std::optional<double> goalWeight{};  // kg
  bool clearsGoalWeight = false;
  bool automaticTargets = false;

  bool operator==(const GoalChange&) const = default;
};

// Focused work to log after the fact: on a task (`task`, a task id) or under a title.
struct FocusLog {
  std::optional<std::string> task{};
  std::optional<std::string> title{};
  int64_t minutes = 0;
  std::optional<std::string> date{};  // day key
  std::optional<int64_t> start{};     // minutes after midnight
  std::optional<std::string> note{};

  bool operator==(const FocusLog&) const = default;
};

// A lift's tuning to change. `usual` asks to go back to the lift's usual tuning. The default
// form has the four optionals absent and `usual` false.
struct TuningChange {
  std::optional<int64_t> repLow{};
  std::optional<int64_t> repHigh{};
  std::optional<double> loadStep{};        // kg
  std::optional<double> startingWeight{};  // kg
  bool usual = false;

  bool operator==(const TuningChange&) const = default;
};

// What to correct in a finished workout: one set's weight or reps, a set to mark as not done,
// or the whole workout to remove.
struct WorkoutCorrection {
  struct Set {
    std::string exercise{};
    int64_t set = 0;
    std::optional<double> weight{};
    std::optional<int64_t> reps{};

    bool operator==(const Set&) const = default;
  };
  struct RemoveSet {
    std::string exercise{};
    int64_t set = 0;

    bool operator==(const RemoveSet&) const = default;
  };
  struct Remove {
    bool operator==(const Remove&) const = default;
  };

  // The cases in this order: set, removeSet, remove.
  std::variant<Set, RemoveSet, Remove> value;

  bool operator==(const WorkoutCorrection&) const = default;
};

// A past workout to log. `workout` is the id of a program workout it followed, `start` its
// start in minutes after midnight, `minutes` its length.
struct WorkoutLog {
  // One lift of it with its sets in the order they were done.
  struct Lift {
    std::string exercise{};
    std::vector<LoggedSet> sets{};

    bool operator==(const Lift&) const = default;
  };

  std::string date{};  // day key
  std::optional<std::string> workout{};
  std::optional<std::string> name{};
  std::optional<int64_t> start{};
  std::optional<int64_t> minutes{};
  std::vector<Lift> exercises{};

  bool operator==(const WorkoutLog&) const = default;
};

// New names for the program: its split and some of its workouts.
struct ProgramNaming {
  // A new name and/or focus for the program workout with the id `workout`.
  struct Workout {
    std::string workout{};
    std::optional<std::string> name{};
    std::optional<std::string> focus{};

    // One workout naming of a tool call: an object with "workout" a text of at least one
    // character, and "name" and "focus" each absent, null or a text of at least one character,
    // not both left out (an entry that renames nothing is not taken). Other keys are ignored.
    // Never throws.
    static std::optional<Workout> fromArgument(const json::Value& value);

    bool operator==(const Workout&) const = default;
  };

  std::optional<std::string> split{};
  std::vector<Workout> workouts{};

  bool operator==(const ProgramNaming&) const = default;
};

// ---- Change ----

namespace Changes {

// The `workout` argument that means the workout in progress; any other text is the id of a
// program workout.
inline constexpr std::string_view current = "current";

}  // namespace Changes

struct Change {
  // The cases, in declaration order (the order of `Case`). `workout` is a program workout's id or
  // `Changes::current`; `exercise` and `replacement` are catalogue lift ids; `task`, `meal`,
  // `favorite` and the `session` of `CorrectFocus` are record ids; the `session` of
  // `CorrectWorkout` is the id of a finished workout; `date` and `moveTo` are day keys; `order`
  // lists ids in the wanted order.
  struct StartWorkout {
    std::optional<std::string> workout{};
    bool operator==(const StartWorkout&) const = default;
  };
  struct LogSet {
    std::string exercise{};
    std::optional<int64_t> set{};
    std::optional<double> weight{};
    std::optional<int64_t> reps{};
    bool operator==(const LogSet&) const = default;
  };
  struct SwapExercise {
    std::string workout{};
    std::string exercise{};
    std::string replacement{};
    bool operator==(const SwapExercise&) const = default;
  };
  struct AddExercise {
    std::string workout{};
    std::string exercise{};
    std::optional<int64_t> sets{};
    std::optional<int64_t> position{};
    bool operator==(const AddExercise&) const = default;
  };
  struct RemoveExercise {
    std::string workout{};
    std::string exercise{};
    bool operator==(const RemoveExercise&) const = default;
  };
  struct ReorderExercises {
    std::string workout{};
    std::vector<std::string> order{};
    bool operator==(const ReorderExercises&) const = default;
  };
  struct SetSets {
    std::string workout{};
    std::string exercise{};
    int64_t sets = 0;
    bool operator==(const SetSets&) const = default;
  };
  struct SetGoals {
    GoalChange goals;
    bool operator==(const SetGoals&) const = default;
  };
  struct ConfirmSleep {
    std::optional<std::string> date{};
    bool onTime = false;
    bool operator==(const ConfirmSleep&) const = default;
  };
  struct PlanDay {
    std::string date{};
    PlanChange plan;
    std::vector<NewTask> tasks{};
    bool operator==(const PlanDay&) const = default;
  };
  struct AddTask {
    std::optional<std::string> date{};
    NewTask task;
    bool operator==(const AddTask&) const = default;
  };
  struct UpdateTask {
    std::string task{};
    std::optional<bool> done{};
    std::optional<std::string> title{};
    std::optional<int64_t> minutes{};
    std::optional<std::string> moveTo{};
    bool operator==(const UpdateTask&) const = default;
  };
  struct RemoveTask {
    std::string task{};
    bool operator==(const RemoveTask&) const = default;
  };
  struct ReorderTasks {
    std::vector<std::string> order{};
    bool operator==(const ReorderTasks&) const = default;
  };
  struct StartFocus {
    std::string task{};
    bool pomodoro = false;
    bool operator==(const StartFocus&) const = default;
  };
  struct StopFocus {
    std::optional<std::string> note{};
    bool operator==(const StopFocus&) const = default;
  };
  struct CorrectFocus {
    std::string session{};
    std::optional<int64_t> minutes{};
    std::optional<std::string> note{};
    bool remove = false;
    bool operator==(const CorrectFocus&) const = default;
  };
  struct LogMeal {
    MealChange meal;
    bool operator==(const LogMeal&) const = default;
  };
  struct RemoveMeal {
    std::string meal{};
    bool operator==(const RemoveMeal&) const = default;
  };
  struct SaveFavorite {
    MealChange meal;
    bool operator==(const SaveFavorite&) const = default;
  };
  struct RemoveFavorite {
    std::string favorite{};
    bool operator==(const RemoveFavorite&) const = default;
  };
  struct LogFocus {
    FocusLog log;
    bool operator==(const LogFocus&) const = default;
  };
  struct UpdateMeal {
    std::string meal{};
    MealChange change;
    bool operator==(const UpdateMeal&) const = default;
  };
  struct UnlogSet {
    std::string exercise{};
    std::optional<int64_t> set{};
    bool operator==(const UnlogSet&) const = default;
  };
  struct TuneExercise {
    std::string exercise{};
    TuningChange tuning;
    bool operator==(const TuneExercise&) const = default;
  };
  struct CorrectWorkout {
    std::string session{};
    WorkoutCorrection correction;
    bool operator==(const CorrectWorkout&) const = default;
  };
  struct LogWorkout {
    WorkoutLog log;
    bool operator==(const LogWorkout&) const = default;
  };
  struct LogWeight {
    std::optional<std::string> date{};
    double weight = 0;  // kg
    bool operator==(const LogWeight&) const = default;
  };
  struct LogSleep {
    std::string date{};
    std::optional<double> asleepHours{};
    std::optional<int64_t> bedtime{};
    bool operator==(const LogSleep&) const = default;
  };
  struct RenameProgram {
    ProgramNaming naming;
    bool operator==(const RenameProgram&) const = default;
  };
  struct FinishWorkout {
    bool operator==(const FinishWorkout&) const = default;
  };
  struct PauseFocus {
    bool operator==(const PauseFocus&) const = default;
  };
  struct ResumeFocus {
    bool operator==(const ResumeFocus&) const = default;
  };
  struct DiscardWorkout {
    bool operator==(const DiscardWorkout&) const = default;
  };

  using Case = std::variant<StartWorkout, LogSet, SwapExercise, AddExercise, RemoveExercise, ReorderExercises,
                            SetSets, SetGoals, ConfirmSleep, PlanDay, AddTask, UpdateTask, RemoveTask,
                            ReorderTasks, StartFocus, StopFocus, CorrectFocus, LogMeal, RemoveMeal, SaveFavorite,
                            RemoveFavorite, LogFocus, UpdateMeal, UnlogSet, TuneExercise, CorrectWorkout,
                            LogWorkout, LogWeight, LogSleep, RenameProgram, FinishWorkout, PauseFocus,
                            ResumeFocus, DiscardWorkout>;

  Case value;

  // True for the 34 case structs and nothing else, so that no other value (a `GoalChange`, say)
  // turns into a change by accident.
  template <class C>
  static constexpr bool isCase = []<class... Cs>(std::variant<Cs...>*) {
    return (std::is_same_v<C, Cs> || ...);
  }(static_cast<Case*>(nullptr));

  // A change of one case: `Change c = Change::LogSet{"bench", {}, 60.0, 8};`.
  template <class C>
    requires isCase<std::remove_cvref_t<C>>
  Change(C&& c) : value(std::forward<C>(c)) {}

  // The case held, or null when the change is of another case.
  template <class C>
  const C* as() const {
    return std::get_if<C>(&value);
  }

  bool operator==(const Change&) const = default;

  // The change that one tool call asks for: `tool` is the tool name, compared exactly, and
  // `arguments` the call's arguments object. Each tool reads only its own keys, checks each value
  // against the kind its argument takes (change_arguments.h) and the rules that tie its
  // arguments together; any other key is ignored. None when the tool is unknown or any rule of
  // its tool is broken. Never throws; reads nothing but its inputs.
  static std::optional<Change> fromToolCall(std::string_view tool, const json::Object& arguments);
};

}  // namespace kova
