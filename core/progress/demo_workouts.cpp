/*
 * Adds workouts to the sample by running the real training path: the scheduler picks a workout
 * from the sessions already in the document, the planner prescribes it, and the session is started
 * and its sets logged one by one. A past workout varies its repetitions by the shared generator
 * state, is closed and joins the history, which the next suggestion then reads. A workout in
 * progress takes the same first steps but logs at most two sets and becomes the active session.
 * Identifiers are replaced by numbered ones, since random ones would make equal builds differ.
 */
#include "core/progress/demo_workouts.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "core/base/numbers.h"
#include "core/progress/demo_generator.h"
#include "core/training/exercise_library.h"
#include "core/training/scheduler.h"
#include "core/workouts/planned_workout.h"
#include "core/workouts/session_stamps.h"
#include "core/workouts/set_logging.h"
#include "core/workouts/workout_close.h"
#include "core/workouts/workout_start.h"

namespace kova::DemoData {

namespace {

// The starting load of a lift by its movement pattern, kg.
double baseLoad(MovementPattern pattern) {
  switch (pattern) {
    case MovementPattern::horizontalPress: return 55;
    case MovementPattern::inclinePress: return 45;
    case MovementPattern::verticalPress: return 35;
    case MovementPattern::dip: return 0;
    case MovementPattern::chestFly: return 14;
    case MovementPattern::verticalPull: return 50;
    case MovementPattern::horizontalRow: return 50;
    case MovementPattern::pullover: return 14;
    case MovementPattern::shrug: return 20;
    case MovementPattern::lateralRaise: return 8;
    case MovementPattern::rearDeltFly: return 8;
    case MovementPattern::frontRaise: return 8;
    case MovementPattern::curl: return 12;
    case MovementPattern::tricepsExtension: return 20;
    case MovementPattern::forearm: return 20;
    case MovementPattern::squat: return 70;
    case MovementPattern::legPress: return 120;
    case MovementPattern::lunge: return 16;
    case MovementPattern::hinge: return 70;
    case MovementPattern::hipThrust: return 80;
    case MovementPattern::kneeExtension: return 45;
    case MovementPattern::kneeFlexion: return 35;
    case MovementPattern::backExtension: return 0;
    case MovementPattern::hipAdduction: return 20;
    case MovementPattern::hipAbduction: return 20;
    case MovementPattern::calfRaise: return 60;
    case MovementPattern::trunkFlexion: return 0;
  }
  return 0;
}

struct LoadRule {
  double load;
  double step;
};

// Only compound lifts are scaled on dumbbells, and only the others are capped: a compound press at
// 55 becomes 22, while a non-compound shrug at 20 is cut to 14.
LoadRule loadRule(const ExerciseDefinition& definition, double base) {
  const bool compound = definition.kind == ExerciseKind::compound;
  switch (definition.equipment) {
    case Equipment::barbell:
    case Equipment::smith:
    case Equipment::bodyweight: return {base, 2.5};
    case Equipment::dumbbell: return {compound ? base * 0.4 : std::min(base, 14.0), 2};
    case Equipment::cable: return {compound ? base : std::min(base, 20.0), 2.5};
    case Equipment::machine: return {base, 5};
  }
  return {base, 2.5};
}

// Shaped like a version 4 UUID: session 1, exercise 2 and set 3 give
// 00000001-0002-4000-8000-000000000003.
std::string numberedID(std::size_t session, std::size_t exercise, std::size_t set) {
  return format("%08zX-%04zX-4000-8000-%012zX", session, exercise, set);
}

// Replaces the engine's random identifiers of a fresh session by the numbered ones.
void numberIDs(WorkoutSession& session, std::size_t index) {
  // Numbers start at 1 because 0 marks a level left out: an exercise has set 0, the session
  // exercise 0 as well, so the three kinds do not collide.
  const std::size_t n = index + 1;
  session.id = numberedID(n, 0, 0);
  for (std::size_t i = 0; i < session.exercises.size(); ++i) {
    SessionExercise& exercise = session.exercises[i];
    exercise.id = numberedID(n, i + 1, 0);
    for (std::size_t j = 0; j < exercise.sets.size(); ++j) exercise.sets[j].id = numberedID(n, i + 1, j + 1);
  }
}

// The workout the scheduler suggests at `at`, planned; none without workouts in the program.
std::optional<PlannedWorkout> suggested(const AppData& data, Date at) {
  if (data.program.workouts.empty()) return std::nullopt;
  const WorkoutSuggestion suggestion = Scheduler::suggest(data.program.workouts, Workouts::stamps(data.sessions),
                                                          at, ExerciseLibrary::byID());
  return Workouts::planned(suggestion.workoutIndex, data);
}

}  // namespace

double startingWeight(const ExerciseDefinition& definition) {
  if (definition.loadMode.isBodyweight()) return 0;
  const LoadRule rule = loadRule(definition, baseLoad(definition.pattern));
  // Rounds to a multiple of the step, but not below one step: 16 × 0.4 = 6.4 with a step of 2
  // becomes 6, and a load of 0 becomes 2.
  return std::max(roundHalfAway(rule.load / rule.step) * rule.step, rule.step);
}

// Call it day by day from the oldest: the suggestion reads the sessions already in `data`, to
// which this adds. Without a plan it returns before any draw, leaving `state` as it was.
void dayWorkout(AppData& data, Date day, const Calendar& calendar, uint64_t& state) {
  const Date start = calendar.settingTime(day, 17, 30).value_or(day);
  const std::optional<PlannedWorkout> planned = suggested(data, start);
  if (!planned) return;
  WorkoutSession session = Workouts::start(*planned, data, start, calendar);
  numberIDs(session, data.sessions.size());

  Date t = start + 240;
  for (std::size_t i = 0; i < session.exercises.size(); ++i) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(session.exercises[i].exerciseID);
    // A lift the library does not know is passed over: it takes no draw and no time, and its sets
    // stay unlogged.
    if (definition == nullptr) continue;
    // Rest, then the change-over and the work of a set at 3.5 s a repetition in the middle of
    // the lift's range: `secondsPerSet` is those two together.
    const double spacing = definition->restSeconds() + definition->secondsPerSet();
    for (std::size_t j = 0; j < session.exercises[i].sets.size(); ++j) {
      SessionSet& set = session.exercises[i].sets[j];
      // A prescribed weight stands; the starting load fills in only where there is none.
      if (!set.weight) set.weight = startingWeight(*definition);
      const double u = draw(state);
      // Each set takes one draw, whatever the outcome: 8 planned repetitions become 7 below 0.14
      // and 9 above 0.9, and a lowered count stays at 1 or more.
      if (u < 0.14) {
        set.reps = std::max<int64_t>(set.reps - 1, 1);
      } else if (u > 0.9) {
        set.reps += 1;
      }
      Workouts::logSet(static_cast<int64_t>(i), static_cast<int64_t>(j), session, data, t);
      t += spacing;
    }
  }
  // Closing may give nothing, and then the day gets no workout.
  if (std::optional<WorkoutSession> closed = Workouts::close(session, t)) data.sessions.push_back(std::move(*closed));
}

// Takes no generator state, so switching it on shifts no draw.
void workoutInProgress(AppData& data, Date now, const Calendar& calendar) {
  const std::optional<PlannedWorkout> planned = suggested(data, now);
  if (!planned) return;
  const Date started = now - 1458;
  WorkoutSession session = Workouts::start(*planned, data, started, calendar);
  numberIDs(session, data.sessions.size());
  if (!session.exercises.empty()) {
    const ExerciseDefinition* definition = ExerciseLibrary::definition(session.exercises[0].exerciseID);
    // At most two sets are logged, at 300 and 600 seconds, both before `now`, which is 1458
    // seconds after the start.
    const std::size_t count = std::min<std::size_t>(2, session.exercises[0].sets.size());
    for (std::size_t j = 0; j < count; ++j) {
      SessionSet& set = session.exercises[0].sets[j];
      if (!set.weight && definition != nullptr) set.weight = startingWeight(*definition);
      Workouts::logSet(0, static_cast<int64_t>(j), session, data, started + 300.0 * static_cast<double>(j + 1));
    }
  }
  data.activeSession = std::move(session);
}

}  // namespace kova::DemoData
