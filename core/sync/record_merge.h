// The merges of whole typed records: the training program, the workout in progress, the finished
// workouts keyed by id, the lift tunings keyed by exercise, and the shield's break and vacation.
//
// Each goes by the typed three-way rule, the value rule (merge_value.h) over records compared
// member by member: equal sides give local; without a base the preferred side wins wherever it
// has a record; with one, the side that left the base's record as it was gives way, a change wins
// over a removal, and two different changes go first to the type's own decider (the later start
// of a break or vacation, the later last activity of the workout in progress), then to the
// canonical tie of the records' typed canonical text. A record is always taken whole.
//
// Records are passed as pointers, null for absent, and the single-record merges hand back one of
// the pointers they were given (or null). The only failure is `EncodeError`, when two records
// reach the canonical tie and one of them holds a number JSON cannot hold; it ends the merge.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/model/workout_session.h"
#include "core/sync/canonical_text.h"
#include "core/sync/merge_value.h"
#include "core/training/engine_records.h"
#include "core/training/program.h"
#include "core/variro/variro.h"

namespace kova::Sync {

// The typed three-way rule over one record type: `mergeThreeWay` with `decide` before the
// canonical tie on `recordText`. `EncodeError` when the tie meets a record JSON cannot hold.
template <class T, class Decide = NoDecider>
const T* mergeRecord(const T* base, const T* local, const T* server, Preference preference,
                     Decide&& decide = {}) {
  return mergeThreeWay(base, local, server, preference, decide,
                       [](const T& record) { return recordText(record); });
}

// The shield's current break: two breaks with different starts go to the later start.
const VariroBreak* mergeBreak(const VariroBreak* base, const VariroBreak* local,
                              const VariroBreak* server, Preference preference);

// The shield's vacation: two vacations with different starts go to the later start.
const VariroVacation* mergeVacation(const VariroVacation* base, const VariroVacation* local,
                                    const VariroVacation* server, Preference preference);

// The training program, without a decider: two changed programs go to the canonical tie.
const Program* mergeProgram(const Program* base, const Program* local, const Program* server,
                            Preference preference);

// The workout in progress: two changed workouts go to `laterSession` first.
const WorkoutSession* mergeActiveSession(const WorkoutSession* base, const WorkoutSession* local,
                                         const WorkoutSession* server, Preference preference);

// One lift's tuning, without a decider.
const ExerciseTuning* mergeTuning(const ExerciseTuning* base, const ExerciseTuning* local,
                                  const ExerciseTuning* server, Preference preference);

// The latest of the workout's `startedAt`, its `finishedAt` (the distant past when absent) and
// the `completedAt` of every set that has one.
Date lastActivity(const WorkoutSession& session);

// The workout whose `lastActivity` is later; null when the two are the same point in time.
const WorkoutSession* laterSession(const WorkoutSession& local, const WorkoutSession& server);

// Finished workouts by id.
using SessionMap = std::map<std::string, WorkoutSession>;

// The list keyed by id; a later workout with an id already stored replaces the stored one.
SessionMap sessionsByID(const std::vector<WorkoutSession>& sessions);

// The finished workouts merged id by id with the typed rule and no decider. The ids of `local`
// and `server` are visited, so a workout only the base holds is gone; an id whose merge ends
// absent is left out. `base` is null when no base takes part.
SessionMap mergeSessions(const SessionMap* base, const SessionMap& local, const SessionMap& server,
                         Preference preference);

// Finished workouts by id, pointing into the list they were indexed from (valid while it lives).
using SessionIndex = std::map<std::string_view, const WorkoutSession*>;

// The list indexed by id; a later workout with an id already indexed replaces the indexed one.
SessionIndex indexSessions(const std::vector<WorkoutSession>& sessions);

// `mergeSessions` over indexes, without copying the workouts that take no part: the merged
// workouts in the order of their ids.
std::vector<WorkoutSession> mergeSessions(const SessionIndex* base, const SessionIndex& local,
                                          const SessionIndex& server, Preference preference);

// The tunings merged exercise by exercise with `mergeTuning`, over the keys of `local` and
// `server`; a key whose merge ends absent is left out. `base` is null when no base takes part.
TuningMap mergeTunings(const TuningMap* base, const TuningMap& local, const TuningMap& server,
                       Preference preference);

}  // namespace kova::Sync
