// The large document the benchmarks share: four years of days, workouts, tasks, focus sessions,
// meals, log entries and tombstones, built by a fixed generator so every run measures the same
// document. It is a version-1 document, so that migration has tasks to complete.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/base/calendar.h"
#include "core/model/app_data.h"
#include "core/model/day_key.h"
#include "core/training/exercise_library.h"

namespace kova::bench {

// A year counts as 365 days here, so the 1460 days from 2023-01-01 end on 2026-12-30, the leap day
// of 2024 taking one.
inline constexpr int kDays = 4 * 365;
inline constexpr double kStart = 694224000;  // 2023-01-01 00:00 UTC, seconds after 2001

// A small deterministic generator, so every run builds the same document.
struct Draw {
  // Public so that a caller can set another seed for its own repeatable sequence, as the sync
  // benchmark does for each side's edits.
  uint64_t state = 0x9E3779B97F4A7C15u;
  // A linear congruential step: the unsigned product wraps modulo 2^64 by definition, so the
  // sequence is the same on every platform. The low bits of such a generator repeat quickly, so
  // only the top 31 bits are handed out.
  uint64_t next() {
    state = state * 6364136223846793005u + 1442695040888963407u;
    return state >> 33;
  }
  // A value in [0, n).
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  double unit() { return static_cast<double>(next() % 1000000) / 1000000.0; }
};

// The last group holds n whole while it is below 2^48, which keeps ids distinct; 900001 gives
// "0000000D-0000-4000-8000-0000000DBBA1". The 36 characters and the terminator fit the buffer.
inline std::string uuid(uint64_t n) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%08X-0000-4000-8000-%012llX", static_cast<unsigned>(n >> 16),
                static_cast<unsigned long long>(n));
  return buf;
}

// The multiplier is odd, so multiplying modulo 2^32 maps distinct n below 2^32 to distinct ids
// that look scattered: 1 gives "9e3779b1".
inline std::string shortID(uint64_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08llx", static_cast<unsigned long long>(n * 2654435761u & 0xFFFFFFFFu));
  return buf;
}

inline WorkoutSession workout(uint64_t n, Date start, Draw& draw) {
  const auto& library = ExerciseLibrary::all();
  std::vector<SessionExercise> exercises;
  for (int e = 0; e < 6; ++e) {
    // The library must not be empty, since `below(0)` would divide by zero. The same exercise can
    // be drawn twice in one workout.
    const ExerciseDefinition& def = library[static_cast<std::size_t>(draw.below(static_cast<int>(library.size())))];
    double load = 20 + 2.5 * draw.below(40);
    std::vector<SessionSet> sets;
    for (int s = 0; s < 4; ++s) {
      SetTarget target{load, 8, ClosedRange{6, 10}, 2, s == 3};
      // Each workout has its own block of 1000 numbers: sets use offsets 0 to 53, exercises 900 to
      // 905. Braces evaluate left to right, so the repetitions are drawn before the time's
      // fraction; in plain call arguments that order would be unspecified.
      sets.push_back(SessionSet{uuid(n * 1000 + static_cast<uint64_t>(e * 10 + s)), load, 6 + draw.below(5), target,
                                Date(start.sinceReference + 300.0 * (e * 4 + s + 1) + draw.unit())});
    }
    // The earlier sets are 2.5 lighter than today's, in line with the advice text below. The
    // lowest load is 20, so these stay positive.
    std::vector<LoggedSet> previous{{load - 2.5, 8, 2, false}, {load - 2.5, 7, 1, false}, {load - 2.5, 6, 0, true}};
    exercises.push_back(SessionExercise::make(uuid(n * 1000 + 900 + static_cast<uint64_t>(e)), def.id, std::move(sets),
                                              120 + 30 * draw.below(4), SessionPhase::normal(), std::move(previous),
                                              "Add 2.5 kg to every set",
                                              "You reached the top of the rep range on every set last time."));
  }
  WorkoutSession w = WorkoutSession::make(uuid(n), "full-body-a", "Full Body A", start,
                                          Date(start.sinceReference + 4000), std::move(exercises), std::nullopt);
  return w;
}

// The document at version 1: `days` days from 2023-01-01 (UTC), four years unless told.
inline AppData largeDocument(int days = kDays) {
  const Calendar utc = Calendar::utc();
  // One generator and one id counter run through the whole build, day by day. A shorter document
  // therefore has the same days as the start of a longer one, and adding, removing or moving a
  // draw changes everything after it.
  Draw draw;
  AppData d = AppData::make(Settings{});
  d.version = 1;
  uint64_t id = 1;
  for (int day = 0; day < days; ++day) {
    const double dayStart = kStart + 86400.0 * day;
    const std::string key = DayKey::key(Date(dayStart + 43200), utc);

    DayRecord r;
    r.deepWorkMinutes = 60 + draw.below(240) + 0.5;
    r.cards = draw.below(200);
    r.retention = 0.7 + 0.29 * draw.unit();
    // Derived from the cards just drawn, so `cards` must be set first: 120 cards give 1080
    // seconds.
    r.studySeconds = 9.0 * static_cast<double>(*r.cards);
    r.sleepConfirmed = draw.below(4) != 0;
    // This draw happens only on confirmed days, about three in four, so the condition also steers
    // the values that follow.
    if (r.sleepConfirmed) r.sleepConfirmedAt = Date(dayStart + 80000 + draw.unit() * 3000);
    if (day % 2 == 0) r.bodyWeight = 70 + draw.below(100) / 10.0;
    r.asleepMinutes = 380 + draw.below(120);
    r.bedtimeMinutes = 1300 + draw.below(120);
    r.deepWorkGoal = 180;
    // Set to true or false on every day, which is what lets the workout step below dereference it.
    // Day 0 is a Sunday, so the training days are Monday, Wednesday and Friday.
    r.trainingPlanned = day % 7 == 1 || day % 7 == 3 || day % 7 == 5;
    r.bedtimeGoal = 1320;
    if (day % 10 == 0) r.plan = DayPlan{120, true, 1380, Date(dayStart + 3600)};
    d.days.emplace(key, r);

    if (*r.trainingPlanned) d.sessions.push_back(workout(id++, Date(dayStart + 61200), draw));

    for (int t = 0; t < 3; ++t) {
      DayTask task{shortID(id++), "Write the chapter on lenient reading, part " + std::to_string(t + 1), key,
                   25 + 25 * draw.below(4), t + 0.5, std::nullopt, Date(dayStart + 28800 + t)};
      if (draw.below(3) == 0) task.doneAt = Date(dayStart + 60000 + t);
      // Built before the task is moved into the document, because it copies the task's id and
      // title. Sessions start two hours apart and last at most 100 minutes plus 599 seconds, 6599
      // of 7200 seconds, so they do not overlap.
      FocusSession focus{shortID(id++),
                         task.id,
                         task.title,
                         key,
                         Date(dayStart + 32400 + 7200.0 * t),
                         Date(dayStart + 32400 + 7200.0 * t + 60.0 * task.plannedMinutes + draw.below(600)),
                         draw.below(3) * 60.0,
                         std::nullopt,
                         Date(dayStart + 40000 + t + draw.unit()),
                         t == 0 ? std::optional<std::string>("Went well, one interruption") : std::nullopt,
                         t == 1 ? std::optional<Pomodoro>(Pomodoro::fromMinutes(25, 5)) : std::nullopt};
      d.tasks.push_back(std::move(task));
      d.focusSessions.push_back(std::move(focus));
    }
    for (int m = 0; m < 3; ++m) {
      d.meals.push_back(Meal{shortID(id++), key, Date(dayStart + 28000 + 18000.0 * m + draw.unit()),
                             m == 0 ? "Oats with berries" : m == 1 ? "Chicken and rice" : "Salmon, potatoes",
                             m == 2 ? "Half portion" : "", 400 + draw.below(500), 20 + draw.below(40),
                             40 + draw.below(60), 10 + draw.below(20), Date(dayStart + 30000 + m)});
    }
    if (day % 5 == 0) {
      d.claudeLog.push_back(ClaudeChange{shortID(id++), Date(dayStart + 50000.25), "Moved squat to Friday", true});
      // The tombstone takes a fresh id that no task has, so it never names a task still in the
      // document.
      d.deleted.emplace("task:" + shortID(id++), Date(dayStart + 50001.5));
    }
    // `emplace` keeps an entry that is already there, so repeated exercises add nothing. Day 0 has
    // no workout yet and falls back to "bench-press".
    d.tunings.emplace(d.sessions.empty() ? "bench-press" : d.sessions.back().exercises.front().exerciseID,
                      ExerciseTuning{ClosedRange{5, 8}, 2.5, 20, 60});
  }
  for (int f = 0; f < 20; ++f) {
    d.favoriteMeals.push_back(FavoriteMeal{shortID(id++), "Favourite " + std::to_string(f), 500, 30, 50, 15,
                                           Date(kStart + f)});
  }
  return d;
}

// The document of `years` years, its text and the morning after its last day, made once per size
// and kept: the rules are measured on the document as the app holds it, read from its text.
struct SizedDocument {
  AppData document;
  std::string text;
  Date now;  // the morning after the last generated day
};

inline const SizedDocument& sizedDocument(int64_t years) {
  // References into a `std::map` survive later insertions, so a document handed out for four years
  // stays valid when the eight-year one is made.
  static std::map<int64_t, SizedDocument> made;
  auto found = made.find(years);
  if (found == made.end()) {
    const int days = static_cast<int>(years) * 365;
    std::string text = largeDocument(days).encode();
    AppData document = AppData::decode(text);
    // The text has been decoded by now, so it can be moved. The clock is set to 10:00 UTC on the
    // day after the last one: for four years, day 1460 plus 36000 seconds.
    found = made.emplace(years, SizedDocument{std::move(document), std::move(text), Date(kStart + 86400.0 * days + 36000)})
                .first;
  }
  return found->second;
}

}  // namespace kova::bench
