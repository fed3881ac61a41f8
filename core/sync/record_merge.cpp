/*
 * Merges the app's records, singly or in collections keyed by id. The single-record functions pass
 * their three versions to `mergeRecord`, some with a decider that prefers the later start or the
 * later activity. The collection functions visit the ids of the local and server sides, look up
 * the base's version of each, and copy the chosen record into the result. An id that only the base
 * holds is therefore never visited and drops out.
 */
#include "core/sync/record_merge.h"

#include <algorithm>

namespace kova::Sync {
namespace {

// The one with the later `startedAt`; null when they started at the same point in time.
template <class T>
const T* laterStart(const T& local, const T& server) {
  // Null names no side, so equal starts leave the choice to `mergeRecord`.
  if (local.startedAt == server.startedAt) return nullptr;
  return local.startedAt > server.startedAt ? &local : &server;
}

// The entry under `key`, or null.
template <class Map>
const typename Map::mapped_type* entry(const Map* map, const typename Map::key_type& key) {
  if (!map) return nullptr;
  auto found = map->find(key);
  return found == map->end() ? nullptr : &found->second;
}

// A keyed map merged key by key over the keys of `local` and `server`, each by `merge`.
template <class Map, class Merge>
Map mergeKeyed(const Map* base, const Map& local, const Map& server, Merge&& merge) {
  // `merge` gets null for each side that lacks the key, and a null answer leaves the key out. The
  // chosen value is copied, so the result does not point into the three inputs.
  Map merged;
  auto settle = [&](const typename Map::key_type& key) {
    const auto* value = merge(entry(base, key), entry(&local, key), entry(&server, key));
    if (value) merged.emplace(key, *value);
  };
  for (const auto& [key, value] : local) settle(key);
  for (const auto& [key, value] : server) {
    // Keys that `local` holds were settled in the first loop, with the server's value already
    // taken into account.
    if (!local.contains(key)) settle(key);
  }
  return merged;
}

}  // namespace

const VariroBreak* mergeBreak(const VariroBreak* base, const VariroBreak* local,
                              const VariroBreak* server, Preference preference) {
  return mergeRecord(base, local, server, preference, laterStart<VariroBreak>);
}

const VariroVacation* mergeVacation(const VariroVacation* base, const VariroVacation* local,
                                    const VariroVacation* server, Preference preference) {
  return mergeRecord(base, local, server, preference, laterStart<VariroVacation>);
}

// No decider is passed here, as a program's versions are not ranked by a time of their own.
const Program* mergeProgram(const Program* base, const Program* local, const Program* server,
                            Preference preference) {
  return mergeRecord(base, local, server, preference);
}

const WorkoutSession* mergeActiveSession(const WorkoutSession* base, const WorkoutSession* local,
                                         const WorkoutSession* server, Preference preference) {
  return mergeRecord(base, local, server, preference, laterSession);
}

const ExerciseTuning* mergeTuning(const ExerciseTuning* base, const ExerciseTuning* local,
                                  const ExerciseTuning* server, Preference preference) {
  return mergeRecord(base, local, server, preference);
}

// Takes the latest of the start, the finish and the completion times of the sets. A session
// started at 100 and not finished, with sets completed at 160 and 130, gives 160.
Date lastActivity(const WorkoutSession& session) {
  // The distant past stands in for a missing finish, so that it cannot win over the start.
  Date latest = std::max(session.startedAt, session.finishedAt.value_or(Date::distantPast()));
  for (const SessionExercise& exercise : session.exercises) {
    for (const SessionSet& set : exercise.sets) {
      if (set.completedAt) latest = std::max(latest, *set.completedAt);
    }
  }
  return latest;
}

// Compares activity instead of start times, so of two copies of one session with the same start,
// the one with the later completed set wins.
const WorkoutSession* laterSession(const WorkoutSession& local, const WorkoutSession& server) {
  const Date localActivity = lastActivity(local), serverActivity = lastActivity(server);
  if (localActivity == serverActivity) return nullptr;
  return localActivity > serverActivity ? &local : &server;
}

// When an id is repeated in the list, the last session with it is kept.
SessionMap sessionsByID(const std::vector<WorkoutSession>& sessions) {
  SessionMap byID;
  for (const WorkoutSession& session : sessions) byID.insert_or_assign(session.id, session);
  return byID;
}

SessionMap mergeSessions(const SessionMap* base, const SessionMap& local, const SessionMap& server,
                         Preference preference) {
  return mergeKeyed(base, local, server,
                    [&](const WorkoutSession* b, const WorkoutSession* l, const WorkoutSession* s) {
                      return mergeRecord(b, l, s, preference);
                    });
}

// The index points into `sessions` instead of copying. The vector must outlive the index and must
// not be resized or reordered while it is used. As in `sessionsByID`, the last session with a
// repeated id wins.
SessionIndex indexSessions(const std::vector<WorkoutSession>& sessions) {
  SessionIndex byID;
  for (const WorkoutSession& session : sessions) byID.insert_or_assign(session.id, &session);
  return byID;
}

// Gives the same choice per id as the map overload, but copies only the sessions that end up in
// the result, which comes out in id order.
std::vector<WorkoutSession> mergeSessions(const SessionIndex* base, const SessionIndex& local,
                                          const SessionIndex& server, Preference preference) {
  auto at = [](const SessionIndex* index, std::string_view id) -> const WorkoutSession* {
    if (!index) return nullptr;
    auto found = index->find(id);
    return found == index->end() ? nullptr : found->second;
  };
  std::vector<WorkoutSession> merged;
  auto settle = [&](std::string_view id, const WorkoutSession* l, const WorkoutSession* s) {
    // The walk already holds the local and server records, so only the base needs a lookup.
    if (const WorkoutSession* value = mergeRecord(at(base, id), l, s, preference)) merged.push_back(*value);
  };
  // Both indexes are in id order: one walk visits every id of either once.
  auto here = local.begin(), there = server.begin();
  // With local ids a, c and server ids b, c, the steps settle a from local, b from the server,
  // then c from both.
  while (here != local.end() || there != server.end()) {
    // The end tests come before the key comparison, because an iterator at its end must not be
    // dereferenced.
    if (there == server.end() || (here != local.end() && here->first < there->first)) {
      settle(here->first, here->second, nullptr);
      ++here;
    } else if (here == local.end() || there->first < here->first) {
      settle(there->first, nullptr, there->second);
      ++there;
    } else {
      // Neither id sorts before the other, so they are the same. Both iterators advance, or the id
      // would be settled a second time.
      settle(here->first, here->second, there->second);
      ++here;
      ++there;
    }
  }
  return merged;
}

TuningMap mergeTunings(const TuningMap* base, const TuningMap& local, const TuningMap& server,
                       Preference preference) {
  return mergeKeyed(base, local, server,
                    [&](const ExerciseTuning* b, const ExerciseTuning* l, const ExerciseTuning* s) {
                      return mergeTuning(b, l, s, preference);
                    });
}

}  // namespace kova::Sync
