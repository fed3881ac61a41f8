#include "core/assistant/apply_change.h"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

#include "core/assistant/perform_change.h"
#include "core/base/numbers.h"
#include "core/daily/focusing.h"
#include "core/daily/nutrition.h"
#include "core/daily/tasks.h"

namespace kova::Changes {

namespace {

// The changed copy replaces the caller's document in one step that cannot fail half-way.
static_assert(std::is_nothrow_move_assignable_v<AppData>);

bool onCurrent(const std::string& workout) { return workout == current; }

// Changes to the workout in progress, which moves on within hours.
bool isWorkoutChange(const Change& change) {
  using C = Change;
  if (change.as<C::StartWorkout>() || change.as<C::LogSet>() || change.as<C::UnlogSet>() ||
      change.as<C::FinishWorkout>() || change.as<C::DiscardWorkout>()) {
    return true;
  }
  if (auto* c = change.as<C::SwapExercise>()) return onCurrent(c->workout);
  if (auto* c = change.as<C::AddExercise>()) return onCurrent(c->workout);
  if (auto* c = change.as<C::RemoveExercise>()) return onCurrent(c->workout);
  if (auto* c = change.as<C::ReorderExercises>()) return onCurrent(c->workout);
  if (auto* c = change.as<C::SetSets>()) return onCurrent(c->workout);
  return false;
}

// Changes to the running focus timer, which moves on within minutes.
bool isTimerChange(const Change& change) {
  using C = Change;
  return change.as<C::StartFocus>() || change.as<C::StopFocus>() || change.as<C::PauseFocus>() ||
         change.as<C::ResumeFocus>();
}

// The age in whole units, rounded halves away from zero, and never below `least` (the limit
// itself in those units, which an age over the limit always reaches).
std::string wholeUnits(double seconds, double unit, int64_t least) {
  return std::to_string(clampToInt64(roundHalfAway(seconds / unit), least, std::numeric_limits<int64_t>::max()));
}

}  // namespace

ChangeOutcome apply(const Change& change, std::optional<Date> asked, AppData& data, Date now,
                    const Calendar& calendar) {
  try {
    if (!data.settings.claudeCanChange) {
      return ChangeOutcome::notMade("Changes by the assistant are turned off in the settings.");
    }
    if (asked) {
      const double age = now - *asked;
      if (isWorkoutChange(change)) {
        if (age > workoutStaleness) {
          return ChangeOutcome::notMade("This was asked for about " + wholeUnits(age, 3600, 2) +
                                        " hours ago. The workout has moved on since, so it was left alone.");
        }
      } else if (isTimerChange(change) && age > timerStaleness) {
        return ChangeOutcome::notMade("This was asked for " + wholeUnits(age, 60, 10) +
                                      " minutes ago, too long for a timer, so it was left alone.");
      }
    }
    AppData copy = data;
    ChangeOutcome outcome = perform(change, copy, now, calendar);
    data = std::move(copy);
    return outcome;
  } catch (const Refusal& r) {
    return ChangeOutcome::notMade(r.message());
  } catch (const Tasks::Refusal& r) {
    return ChangeOutcome::notMade(r.message());
  } catch (const Focusing::Refusal& r) {
    return ChangeOutcome::notMade(r.message());
  } catch (const Nutrition::Refusal& r) {
    return ChangeOutcome::notMade(r.message());
  } catch (...) {
    return ChangeOutcome::notMade("Kova could not make this change.");
  }
}

}  // namespace kova::Changes
