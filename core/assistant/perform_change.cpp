/*
 * Turns a change held as a variant into one call of the rule function for its kind. `perform`
 * builds a set of small lambdas, lets the variant pick the one for the kind it holds, and returns
 * what that rule returns. The rules work straight on the caller's `data`, so nothing here copies,
 * checks or rolls back: a refusal thrown by a rule passes through, along with whatever the rule
 * had already written. The fields of a change are handed over as they are, so a missing or odd
 * value is the rule's to judge.
 */
#include "core/assistant/perform_change.h"

#include <variant>

#include "core/assistant/day_plan_changes.h"
#include "core/assistant/finish_workout.h"
#include "core/assistant/focus_changes.h"
#include "core/assistant/goal_changes.h"
#include "core/assistant/lift_changes.h"
#include "core/assistant/meal_changes.h"
#include "core/assistant/program_naming_change.h"
#include "core/assistant/record_changes.h"
#include "core/assistant/sleep_changes.h"
#include "core/assistant/task_update_change.h"
#include "core/assistant/timer_changes.h"
#include "core/assistant/tuning_change.h"
#include "core/assistant/workout_changes.h"
#include "core/assistant/workout_corrections.h"
#include "core/assistant/workout_layout_changes.h"
#include "core/assistant/workout_log_change.h"

namespace kova::Changes {

namespace {

// Joins lambdas into one callable by inheriting from each of them. The `using` line brings the
// call operators of all the bases into one scope, where overload resolution picks by argument
// type; without it a call would be ambiguous between the bases.
template <class... Fs>
struct Cases : Fs... {
  using Fs::operator()...;
};
// Lets `Cases{...}` work out its template arguments from the lambdas in the braces. Lambda types
// have no name to write down, and C++17 does not deduce them for an aggregate without this guide.
template <class... Fs>
Cases(Fs...) -> Cases<Fs...>;

}  // namespace

ChangeOutcome perform(const Change& change, AppData& data, Date now, const Calendar& calendar) {
  using C = Change;
  // `std::visit` needs a case for every kind the variant can hold, so a new kind of change without
  // a line here stops the build instead of being ignored at run time. The cases must also share
  // one return type. Their order has no effect, since the argument type selects. They can capture
  // by reference because the visit ends before `perform` returns.
  return std::visit(
      Cases{
          [&](const C::StartWorkout& c) { return startWorkout(c.workout, data, now, calendar); },
          [&](const C::LogSet& c) { return logSet(c.exercise, c.set, c.weight, c.reps, data, now); },
          [&](const C::SwapExercise& c) { return swapExercise(c.workout, c.exercise, c.replacement, data, now, calendar); },
          [&](const C::AddExercise& c) { return addExercise(c.workout, c.exercise, c.sets, c.position, data, now, calendar); },
          [&](const C::RemoveExercise& c) { return removeExercise(c.workout, c.exercise, data); },
          [&](const C::ReorderExercises& c) { return reorderExercises(c.workout, c.order, data); },
          [&](const C::SetSets& c) { return setSets(c.workout, c.exercise, c.sets, data); },
          [&](const C::SetGoals& c) { return setGoals(c.goals, data, now, calendar); },
          [&](const C::ConfirmSleep& c) { return confirmSleep(c.date, c.onTime, data, now, calendar); },
          [&](const C::PlanDay& c) { return planDay(c.date, c.plan, c.tasks, data, now, calendar); },
          [&](const C::AddTask& c) { return addTask(c.date, c.task, data, now, calendar); },
          [&](const C::UpdateTask& c) { return updateTask(c.task, c.done, c.title, c.minutes, c.moveTo, data, now, calendar); },
          [&](const C::RemoveTask& c) { return removeTask(c.task, data, now, calendar); },
          [&](const C::ReorderTasks& c) { return reorderTasks(c.order, data, now); },
          [&](const C::StartFocus& c) { return startFocus(c.task, c.pomodoro, data, now, calendar); },
          [&](const C::StopFocus& c) { return stopFocus(c.note, data, now); },
          [&](const C::CorrectFocus& c) { return correctFocus(c.session, c.minutes, c.note, c.remove, data, now); },
          [&](const C::LogMeal& c) { return logMeal(c.meal, data, now, calendar); },
          [&](const C::RemoveMeal& c) { return removeMeal(c.meal, data, now); },
          [&](const C::SaveFavorite& c) { return saveFavorite(c.meal, data, now); },
          [&](const C::RemoveFavorite& c) { return removeFavorite(c.favorite, data, now); },
          [&](const C::LogFocus& c) { return logFocus(c.log, data, now, calendar); },
          [&](const C::UpdateMeal& c) { return updateMeal(c.meal, c.change, data, now, calendar); },
          [&](const C::UnlogSet& c) { return unlogSet(c.exercise, c.set, data); },
          [&](const C::TuneExercise& c) { return tuneExercise(c.exercise, c.tuning, data); },
          [&](const C::CorrectWorkout& c) { return correctWorkout(c.session, c.correction, data, now, calendar); },
          [&](const C::LogWorkout& c) { return logWorkout(c.log, data, now, calendar); },
          [&](const C::LogWeight& c) { return logWeight(c.date, c.weight, data, now, calendar); },
          [&](const C::LogSleep& c) { return logSleep(c.date, c.asleepHours, c.bedtime, data, now, calendar); },
          [&](const C::RenameProgram& c) { return renameProgram(c.naming, data); },
          [&](const C::FinishWorkout&) { return finishWorkout(data, now); },
          [&](const C::PauseFocus&) { return pauseFocus(data, now); },
          [&](const C::ResumeFocus&) { return resumeFocus(data, now); },
          [&](const C::DiscardWorkout&) { return discardWorkout(data); },
      },
      change.value);
}

}  // namespace kova::Changes
