#include "core/assistant/perform_change.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "core/assistant/program_naming_change.h"
#include "core/assistant/record_changes.h"
#include "core/assistant/timer_changes.h"
#include "core/assistant/tuning_change.h"
#include "core/assistant/workout_corrections.h"
#include "core/assistant/workout_log_change.h"

namespace kova::Changes {

namespace {

template <class... Fs>
struct Cases : Fs... {
  using Fs::operator()...;
};
template <class... Fs>
Cases(Fs...) -> Cases<Fs...>;

// A case whose rule is not in the library yet: a plain error, so that the user reads the
// general sentence rather than a refusal that would claim a rule had looked at the change.
[[noreturn]] void notBuilt(std::string_view tool) {
  throw std::logic_error("the rule of \"" + std::string(tool) + "\" is not built in");
}

}  // namespace

ChangeOutcome perform(const Change& change, AppData& data, Date now, const Calendar& calendar) {
  using C = Change;
  return std::visit(
      Cases{
          [&](const C::StartWorkout&) -> ChangeOutcome { notBuilt("start_workout"); },
          [&](const C::LogSet&) -> ChangeOutcome { notBuilt("log_set"); },
          [&](const C::SwapExercise&) -> ChangeOutcome { notBuilt("swap_exercise"); },
          [&](const C::AddExercise&) -> ChangeOutcome { notBuilt("add_exercise"); },
          [&](const C::RemoveExercise&) -> ChangeOutcome { notBuilt("remove_exercise"); },
          [&](const C::ReorderExercises&) -> ChangeOutcome { notBuilt("reorder_exercises"); },
          [&](const C::SetSets&) -> ChangeOutcome { notBuilt("set_sets"); },
          [&](const C::SetGoals&) -> ChangeOutcome { notBuilt("set_goals"); },
          [&](const C::ConfirmSleep&) -> ChangeOutcome { notBuilt("confirm_sleep"); },
          [&](const C::PlanDay&) -> ChangeOutcome { notBuilt("plan_day"); },
          [&](const C::AddTask& c) { return addTask(c.date, c.task, data, now, calendar); },
          [&](const C::UpdateTask&) -> ChangeOutcome { notBuilt("update_task"); },
          [&](const C::RemoveTask& c) { return removeTask(c.task, data, now, calendar); },
          [&](const C::ReorderTasks& c) { return reorderTasks(c.order, data, now); },
          [&](const C::StartFocus& c) { return startFocus(c.task, c.pomodoro, data, now, calendar); },
          [&](const C::StopFocus& c) { return stopFocus(c.note, data, now); },
          [&](const C::CorrectFocus& c) { return correctFocus(c.session, c.minutes, c.note, c.remove, data, now); },
          [&](const C::LogMeal&) -> ChangeOutcome { notBuilt("log_meal"); },
          [&](const C::RemoveMeal& c) { return removeMeal(c.meal, data, now); },
          [&](const C::SaveFavorite& c) { return saveFavorite(c.meal, data, now); },
          [&](const C::RemoveFavorite& c) { return removeFavorite(c.favorite, data, now); },
          [&](const C::LogFocus&) -> ChangeOutcome { notBuilt("log_focus"); },
          [&](const C::UpdateMeal&) -> ChangeOutcome { notBuilt("update_meal"); },
          [&](const C::UnlogSet&) -> ChangeOutcome { notBuilt("unlog_set"); },
          [&](const C::TuneExercise& c) { return tuneExercise(c.exercise, c.tuning, data); },
          [&](const C::CorrectWorkout& c) { return correctWorkout(c.session, c.correction, data, now, calendar); },
          [&](const C::LogWorkout& c) { return logWorkout(c.log, data, now, calendar); },
          [&](const C::LogWeight& c) { return logWeight(c.date, c.weight, data, now, calendar); },
          [&](const C::LogSleep&) -> ChangeOutcome { notBuilt("log_sleep"); },
          [&](const C::RenameProgram& c) { return renameProgram(c.naming, data); },
          [&](const C::FinishWorkout&) -> ChangeOutcome { notBuilt("finish_workout"); },
          [&](const C::PauseFocus&) -> ChangeOutcome { notBuilt("pause_focus"); },
          [&](const C::ResumeFocus&) -> ChangeOutcome { notBuilt("resume_focus"); },
          [&](const C::DiscardWorkout&) -> ChangeOutcome { notBuilt("discard_workout"); },
      },
      change.value);
}

}  // namespace kova::Changes
