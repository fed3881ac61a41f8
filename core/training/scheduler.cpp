/*
 * Picks the next workout from the rotation and the finished sessions, lays the rotation over
 * coming training days, and measures how consistently weeks met their goal. A suggestion starts
 * from the rotation's index, gathers the recently trained muscles once, and compares that one set
 * with the workouts until one is fresh enough. Streak and rate both rest on `WeekRecord::metGoal`,
 * so a change to that rule moves both. The mode table at the top serves text, title and decoding
 * alike, and the hashes at the end follow the records' equality.
 */
#include "core/training/scheduler.h"

#include <algorithm>
#include <array>
#include <functional>

#include "core/training/hashing.h"

namespace kova {
namespace {

struct ModeRow {
  std::string_view text;
  std::string_view title;
};

// The rows must stand in the order of the enum: `text` and `title` index the table by the mode's
// value, and `trainingModeFromText` turns a row's position back into a mode.
constexpr std::array<ModeRow, 3> kModes{{
    {"normal", "Building"},
    {"maintenance", "Maintenance"},
    {"paused", "Paused"},
}};

// The primary muscle of each of the workout's exercises found in the library, in order.
std::vector<Muscle> primaries(std::size_t index, const std::vector<WorkoutPlan>& workouts,
                              const ExerciseMap& library) {
  std::vector<Muscle> muscles;
  // An index past the end gives an empty list, which `overlap` reads as 0 and `recentMuscles`
  // returns as empty.
  if (index >= workouts.size()) return muscles;
  for (const PlannedExercise& planned : workouts[index].exercises) {
    auto found = library.find(planned.exerciseID);
    // An exercise the library does not know is left out altogether, so it does not dilute the
    // share in `overlap` either.
    if (found != library.end()) muscles.push_back(found->second.primary);
  }
  return muscles;
}

}  // namespace

// ---- TrainingMode ----

std::string_view text(TrainingMode mode) { return kModes[static_cast<std::size_t>(mode)].text; }
std::string_view title(TrainingMode mode) { return kModes[static_cast<std::size_t>(mode)].title; }

std::optional<TrainingMode> trainingModeFromText(std::string_view text) {
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    if (kModes[i].text == text) return static_cast<TrainingMode>(i);
  }
  return std::nullopt;
}

namespace json {

TrainingMode Codec<TrainingMode>::read(const Value& v) {
  std::string_view t = v.string();
  auto mode = trainingModeFromText(t);
  // An unknown text fails the decoding instead of quietly becoming a normal week.
  if (!mode) throw DecodeError("unknown training mode \"" + std::string(t) + "\"");
  return *mode;
}

void Codec<TrainingMode>::write(Writer& w, TrainingMode mode) { w.string(text(mode)); }

}  // namespace json

// ---- WeekRecord ----

bool WeekRecord::metGoal() const {
  switch (mode) {
    case TrainingMode::normal:
      return sessions >= std::max(target, 1);
    case TrainingMode::maintenance:
      return sessions >= 1;
    case TrainingMode::paused:
      return false;
  }
  return false;
}

// ---- Scheduler ----

namespace Scheduler {

int nextIndex(const std::vector<WorkoutPlan>& workouts, const std::vector<SessionStamp>& stamps) {
  if (workouts.empty()) return 0;
  // The newest stamp of a workout still in the program decides; of stamps with equal dates the
  // one given last is the newest.
  std::optional<std::size_t> decided;
  Date newest;
  for (const SessionStamp& stamp : stamps) {
    if (!stamp.workoutID) continue;
    // The search stops at the first match, so when two workouts carry the same id the earlier
    // position counts.
    auto workout = std::find_if(workouts.begin(), workouts.end(),
                                [&](const WorkoutPlan& w) { return w.id == *stamp.workoutID; });
    if (workout == workouts.end()) continue;
    // `decided` is tested first because `newest` means nothing until a stamp has matched. The
    // strict comparison lets a later stamp of the same date take over.
    if (decided && stamp.date < newest) continue;
    decided = static_cast<std::size_t>(workout - workouts.begin());
    newest = stamp.date;
  }
  if (!decided) return 0;
  // After index 2 of three workouts, (2 + 1) % 3 leads back to 0.
  return static_cast<int>((*decided + 1) % workouts.size());
}

std::set<Muscle> recentlyTrainedMuscles(const std::vector<SessionStamp>& stamps, Date now) {
  std::set<Muscle> recent;
  for (const SessionStamp& stamp : stamps) {
    // The first test is needed for stamps after `now`: their age is negative and would pass the
    // second test.
    if (!(stamp.date <= now && now - stamp.date < recentSeconds)) continue;
    for (const auto& [muscle, sets] : stamp.muscles) {
      // Sets are judged stamp by stamp and not summed, so two sessions of 1.5 sets leave the
      // muscle out.
      if (sets >= recentSets) recent.insert(muscle);
    }
  }
  return recent;
}

double overlap(std::size_t index, const std::vector<WorkoutPlan>& workouts,
               const ExerciseMap& library, const std::set<Muscle>& recent) {
  std::vector<Muscle> muscles = primaries(index, workouts, library);
  // Avoids dividing 0 by 0. It also means that a workout without known muscles counts as fresh in
  // `suggest`.
  if (muscles.empty()) return 0;
  auto hit = std::count_if(muscles.begin(), muscles.end(),
                           [&](Muscle m) { return recent.count(m) > 0; });
  // Repeats weigh in on both sides: two chest lifts and one triceps lift with chest recent give 2
  // / 3.
  return static_cast<double>(hit) / static_cast<double>(muscles.size());
}

std::vector<Muscle> recentMuscles(std::size_t index, const std::vector<WorkoutPlan>& workouts,
                                  const ExerciseMap& library, const std::set<Muscle>& recent) {
  std::vector<Muscle> muscles;
  for (Muscle m : primaries(index, workouts, library)) {
    if (recent.count(m) && std::find(muscles.begin(), muscles.end(), m) == muscles.end()) {
      muscles.push_back(m);
    }
  }
  // Sorting by text makes the result independent of the order of the exercises in the workout.
  std::sort(muscles.begin(), muscles.end(), [](Muscle a, Muscle b) { return text(a) < text(b); });
  return muscles;
}

WorkoutSuggestion suggest(const std::vector<WorkoutPlan>& workouts,
                          const std::vector<SessionStamp>& stamps, Date now,
                          const ExerciseMap& library) {
  WorkoutSuggestion answer;
  if (workouts.empty()) return answer;
  std::size_t n = workouts.size();
  std::size_t next = static_cast<std::size_t>(nextIndex(workouts, stamps));
  std::set<Muscle> recent = recentlyTrainedMuscles(stamps, now);

  std::size_t chosen = next;
  // With a single workout there is nothing to switch to, so its overlap is not looked at.
  if (n > 1 && overlap(next, workouts, library, recent) > freshShare) {
    // Visits the other workouts once each in rotation order: from index 2 of four, that is 3, 0,
    // 1. If none is fresh enough, `chosen` stays at the rotation's workout and `reordered` stays
    // false.
    for (std::size_t i = 1; i < n; ++i) {
      std::size_t candidate = (next + i) % n;
      if (overlap(candidate, workouts, library, recent) <= freshShare) {
        chosen = candidate;
        answer.reordered = true;
        break;
      }
    }
  }
  answer.workoutIndex = static_cast<int>(chosen);
  // Taken from the chosen workout, not the skipped one. It can still hold muscles after a reorder,
  // since a fresh workout may have up to 0.34 of its muscles recent.
  answer.recentlyTrained = recentMuscles(chosen, workouts, library, recent);
  return answer;
}

std::vector<UpcomingDate> upcoming(const std::set<int>& weekdays, Date start, int count,
                                   int next, int workoutCount, const Calendar& calendar) {
  std::vector<UpcomingDate> dates;
  // The check on `workoutCount` also protects the remainder below from a division by zero.
  if (weekdays.empty() || count < 1 || workoutCount < 1) return dates;
  Date day = calendar.startOfDay(start);
  // 64 bits wide, so counting on from a `next` near INT_MAX does not overflow.
  int64_t index = next;
  // The starting day and at most 400 days after it.
  for (int looked = 0; static_cast<int>(dates.size()) < count && looked <= upcomingScanDays;
       ++looked) {
    if (weekdays.count(calendar.weekday(day))) {
      // A rotation index before the first workout still lands on one.
      int64_t inRotation = ((index % workoutCount) + workoutCount) % workoutCount;
      // For three workouts an index of −1 has the remainder −1 in C++; adding 3 makes it 2, the
      // last workout.
      dates.push_back(UpcomingDate{day, static_cast<int>(inRotation)});
      // Moves on only when a day was listed, so rest days do not use up a workout.
      ++index;
    }
    std::optional<Date> following = calendar.addingDays(day, 1);
    // If the calendar has no answer, 24 hours are added instead, so the scan still moves forward.
    day = following ? *following : day + 86400.0;
  }
  return dates;
}

}  // namespace Scheduler

// ---- Consistency ----

namespace Consistency {

int streak(const std::vector<WeekRecord>& weeks, Date currentWeekStart) {
  std::vector<WeekRecord> newestFirst = weeks;
  // The walk below relies on newest first, whatever order the caller gave. Sorting a copy leaves
  // the caller's list as it was.
  std::stable_sort(newestFirst.begin(), newestFirst.end(),
                   [](const WeekRecord& a, const WeekRecord& b) { return a.weekStart > b.weekStart; });
  int count = 0;
  for (const WeekRecord& week : newestFirst) {
    if (week.weekStart > currentWeekStart || week.mode == TrainingMode::paused) continue;
    // A current week that met its goal adds to the streak; while short it neither adds nor ends
    // the walk.
    if (week.metGoal()) {
      ++count;
    } else if (week.weekStart != currentWeekStart) {
      break;
    }
  }
  return count;
}

double rate(const std::vector<WeekRecord>& weeks) {
  int counted = 0;
  int met = 0;
  for (const WeekRecord& week : weeks) {
    if (week.mode == TrainingMode::paused) continue;
    ++counted;
    if (week.metGoal()) ++met;
  }
  // Unlike `streak`, this knows no current week: a week still under way counts as missed until its
  // goal is met.
  return counted == 0 ? 0 : static_cast<double>(met) / counted;
}

}  // namespace Consistency
}  // namespace kova

std::size_t std::hash<kova::SessionStamp>::operator()(const kova::SessionStamp& stamp) const noexcept {
  // Equal stamps must hash equal. `std::hash<double>` keeps to that for 0.0 and −0.0, which
  // compare equal although their bits differ.
  std::size_t seed = std::hash<double>{}(stamp.date.sinceReference);
  seed = kova::hashMix(seed, kova::hashOptional(stamp.workoutID));
  return kova::hashMix(seed, kova::hashMap(stamp.muscles));
}

std::size_t std::hash<kova::WeekRecord>::operator()(const kova::WeekRecord& week) const noexcept {
  std::size_t seed = std::hash<double>{}(week.weekStart.sinceReference);
  seed = kova::hashMix(seed, std::hash<int>{}(week.sessions));
  seed = kova::hashMix(seed, std::hash<int>{}(week.target));
  return kova::hashMix(seed, std::hash<int>{}(static_cast<int>(week.mode)));
}

std::size_t std::hash<kova::WorkoutSuggestion>::operator()(const kova::WorkoutSuggestion& suggestion) const noexcept {
  std::size_t seed = std::hash<int>{}(suggestion.workoutIndex);
  seed = kova::hashMix(seed, kova::hashList(suggestion.recentlyTrained));
  return kova::hashMix(seed, std::hash<bool>{}(suggestion.reordered));
}
