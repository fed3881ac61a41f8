/*
 * Records a workout done earlier as a finished session. The log is checked in stages (day, lifts
 * and sets, name and duplicates, length and end time), and any failure throws a refusal. The
 * stored sessions are written once, by the insert near the end, so a refused log adds nothing. The
 * set total gathered while checking the lifts later yields both the default length and the spacing
 * of the sets' completion times.
 */
#include "core/assistant/workout_log_change.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/assistant/change_lookups.h"
#include "core/assistant/set_values.h"
#include "core/base/clock_text.h"
#include "core/base/text.h"
#include "core/base/uuid.h"
#include "core/daily/nutrition.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova::Changes {

namespace {

// The refusal sentences below write these limits out in words and do not follow a change made
// here.
constexpr std::size_t kMostLifts = 15;
constexpr std::size_t kMostSets = 10;  // of one lift
constexpr std::size_t kNameLength = 40;
constexpr double kUsualStart = 64800;    // seconds after the day's first moment: 18:00
constexpr int64_t kMinutesPerSet = 3;    // of a log without its length
constexpr int64_t kShortestDerived = 20;  // minutes
constexpr int64_t kShortest = 10;         // minutes
constexpr int64_t kLongest = 300;         // minutes
constexpr double kEndLeeway = 60;         // seconds after now

}  // namespace

ChangeOutcome logWorkout(const WorkoutLog& log, AppData& data, Date now, const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  const std::string day = dayKey(log.date, calendar);
  // Day keys are compared as text here and below, which relies on their sorting in date order.
  // Today and the earliest day are both accepted.
  if (today < day) throw Refusal(day + " has not happened yet.");
  const std::string earliest = DayKey::key(DayKey::adding(-workoutLogDays, now, calendar), calendar);
  if (day < earliest) throw Refusal(day + " is more than " + std::to_string(workoutLogDays) + " days back.");
  // `dayKey` has just read the key as a date.
  const Date midnight = *DayKey::date(day, calendar);

  if (log.exercises.empty() || log.exercises.size() > kMostLifts) throw Refusal("A session has 1 to 15 lifts.");
  std::set<std::string> named;
  for (const WorkoutLog::Lift& lift : log.exercises) {
    // `insert` reports false for a lift already seen. This pass runs before the lifts are looked
    // up, so a repeat is reported ahead of an unknown lift or bad set values.
    if (!named.insert(lift.exercise).second) {
      throw Refusal("A lift is named twice. Put all of its sets under one entry.");
    }
  }
  std::vector<const ExerciseDefinition*> definitions;
  std::size_t total = 0;
  for (const WorkoutLog::Lift& lift : log.exercises) {
    const ExerciseDefinition& definition = liftNamed(lift.exercise);
    if (lift.sets.empty() || lift.sets.size() > kMostSets) {
      throw Refusal(Describe::sentenceCase(definition.name) + " needs 1 to 10 sets.");
    }
    for (const LoggedSet& set : lift.sets) checkSetValues(set.weight, set.reps);
    // Pointers are kept in the order of `log.exercises`, so the same index finds a lift's
    // definition when the session is built.
    definitions.push_back(&definition);
    // Every lift has at least one set by now, so the total is at least 1 and can be divided by
    // later.
    total += lift.sets.size();
  }

  std::string name = "Workout";
  std::optional<std::string> workoutID;
  if (log.workout) {
    const WorkoutPlan& plan = data.program.workouts[workoutNamed(*log.workout, data)];
    name = plan.name;
    workoutID = plan.id;
  } else if (log.name) {
    // A program workout takes precedence over a free name. A name that is empty after cleaning
    // leaves "Workout" in place.
    if (std::string cleaned = Nutrition::cleanText(*log.name, kNameLength); !cleaned.empty()) name = std::move(cleaned);
  }

  const std::string dayWord = Describe::dayWord(day, today, calendar);
  for (const WorkoutSession& stored : data.sessions) {
    // Matches by name and day, not by workout id, so a second unnamed log for the same day is
    // refused as well.
    if (stored.name == name && DayKey::key(stored.startedAt, calendar) == day) {
      throw Refusal(name + " is already logged for " + dayWord + ". Correct that session instead of logging it twice.");
    }
  }

  // A length given is held to the bounds; one derived from the sets only passes up to 100 sets.
  const int64_t minutes =
      log.minutes.value_or(std::max(kMinutesPerSet * static_cast<int64_t>(total), kShortestDerived));
  // Without a given length, 4 sets derive 12 minutes and are raised to 20, while 10 sets derive
  // 30.
  if (minutes < kShortest || minutes > kLongest) throw Refusal("A session takes between 10 minutes and 5 hours.");
  const double duration = static_cast<double>(minutes) * 60;

  // Times come from the day's first moment plus seconds, not from wall-clock times: on a day the
  // clocks change, 18:00 on the wall and 64,800 s after midnight differ by an hour.
  Date begin = midnight + (log.start ? static_cast<double>(*log.start) * 60 : kUsualStart);
  // Applies only when no start was given: at 18:30 a 60-minute session would run until 19:00, so
  // it is moved to start at 17:30 and end now. A start that was given is never moved, and is
  // refused below if it ends too late.
  if (!log.start && day == today && begin + duration > now) begin = now - duration;
  const Date end = begin + duration;
  if (end > now + kEndLeeway) {
    throw Refusal("That session would end at " + Describe::clockText(end, calendar) + ", which has not come yet.");
  }

  WorkoutSession session = WorkoutSession::make(newUUID(), workoutID, name, begin, end, {}, std::nullopt);
  // The optional list has to exist before lifts are appended to it in the loop.
  session.structure.emplace();
  std::size_t k = 0;
  for (std::size_t i = 0; i < log.exercises.size(); ++i) {
    const WorkoutLog::Lift& lift = log.exercises[i];
    std::vector<SessionSet> sets;
    for (const LoggedSet& logged : lift.sets) {
      ++k;
      // `k` runs on across lifts, so the sets are spread evenly over the whole session and the
      // last one falls on its end. Ten sets in 30 minutes from 18:00 are completed at 18:03, 18:06
      // and so on to 18:30.
      const Date completed = begin + static_cast<double>(k) * duration / static_cast<double>(total);
      sets.push_back(SessionSet{newUUID(), logged.weight, logged.reps, std::nullopt, completed});
    }
    session.exercises.push_back(SessionExercise::make(newUUID(), lift.exercise, std::move(sets),
                                                      definitions[i]->restSeconds(), SessionPhase::normal(), {}, "",
                                                      ""));
    session.structure->push_back(lift.exercise);
  }

  // Read before the session is moved into the list. Only the id in the message is lowercased.
  const std::string id = unicode::toLower(session.id);
  // Skips the sessions that started later, which keeps a newest-first list in order; one with the
  // same start ends up after the new session.
  auto place = data.sessions.begin();
  while (place != data.sessions.end() && !(place->startedAt > begin)) ++place;
  data.sessions.insert(place, std::move(session));

  return ChangeOutcome::made("Logged " + name + " for " + dayWord + ": " +
                             Describe::count(static_cast<int64_t>(log.exercises.size()), "lift") + ", " +
                             Describe::count(static_cast<int64_t>(total), "set") + ", " + std::to_string(minutes) +
                             " min. Its id is " + id + ".");
}

}  // namespace kova::Changes
