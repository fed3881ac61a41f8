/*
 * Sorts the merged lists by comparing tuples of fields, where a later field counts only when the
 * earlier ones are equal, and ends surplus running focus sessions. The sorts work in place, while
 * settling and ordering favourites take a list by value and return it. Favourites need a second
 * list: its ids are first indexed by place, and the comparison then looks both records up there.
 */
#include "core/sync/list_order.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/base/text.h"

namespace kova::Sync {

bool taskBefore(const DayTask& a, const DayTask& b) {
  return std::tie(a.day, a.order, a.id) < std::tie(b.day, b.order, b.id);
}

void sortTasks(std::vector<DayTask>& tasks) { std::stable_sort(tasks.begin(), tasks.end(), taskBefore); }

void sortFocusSessions(std::vector<FocusSession>& sessions) {
  std::stable_sort(sessions.begin(), sessions.end(), [](const FocusSession& a, const FocusSession& b) {
    return std::tie(a.startedAt, a.id) < std::tie(b.startedAt, b.id);
  });
}

void sortMeals(std::vector<Meal>& meals) {
  std::stable_sort(meals.begin(), meals.end(), [](const Meal& a, const Meal& b) {
    return std::tie(a.at, a.id) < std::tie(b.at, b.id);
  });
}

void sortSessions(std::vector<WorkoutSession>& sessions) {
  // The upper-case form of each id once, not once per comparison.
  std::vector<std::pair<std::string, std::size_t>> keys;
  keys.reserve(sessions.size());
  for (std::size_t i = 0; i < sessions.size(); ++i) keys.emplace_back(unicode::toUpper(sessions[i].id), i);
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    const Date startA = sessions[a.second].startedAt, startB = sessions[b.second].startedAt;
    return std::tie(startA, a.first) < std::tie(startB, b.first);
  });
  std::vector<WorkoutSession> sorted;
  sorted.reserve(sessions.size());
  // Moving waits until the sort is done, because the comparison reads start times from the
  // original list. Each index occurs once, so no record is moved twice.
  for (const auto& key : keys) sorted.push_back(std::move(sessions[key.second]));
  sessions = std::move(sorted);
}

void sortSchedules(std::vector<BlockSchedule>& schedules) {
  std::stable_sort(schedules.begin(), schedules.end(), [](const BlockSchedule& a, const BlockSchedule& b) {
    return std::tie(a.start, a.end, a.id) < std::tie(b.start, b.end, b.id);
  });
}

std::vector<FocusSession> settleFocusSessions(std::vector<FocusSession> sessions) {
  const FocusSession* kept = nullptr;
  std::size_t running = 0;
  for (const FocusSession& session : sessions) {
    if (session.endedAt) continue;
    ++running;
    if (!kept || std::tie(session.startedAt, session.id) > std::tie(kept->startedAt, kept->id)) {
      kept = &session;
    }
  }
  // Below two there is nothing to settle, and with none running `kept` is still null, so this
  // return must come before it is read.
  if (running < 2) return sessions;

  // Copied out: the loop below changes the list the pointer points into.
  const std::string keptID = kept->id;
  const Date keptStart = kept->startedAt;
  for (FocusSession& session : sessions) {
    if (session.endedAt || session.id == keptID) continue;
    // With the kept start at 10:00, a pause at 9:30 gives 9:30, while one at 10:20 or none gives
    // 10:00. The max on the next line matters when a pause lies before the session's own start:
    // the end never precedes the start.
    const Date stop = std::min(session.pausedAt.value_or(keptStart), keptStart);
    session.endedAt = std::max(session.startedAt, stop);
    session.pausedAt.reset();
    session.modifiedAt = std::max(session.modifiedAt, keptStart);
  }
  return sessions;
}

FavoritePositions favoritePositions(const std::vector<FavoriteMeal>& base) {
  FavoritePositions positions;
  positions.reserve(base.size());
  // `try_emplace` leaves an existing entry alone, so a repeated id keeps its first place.
  for (std::size_t i = 0; i < base.size(); ++i) positions.try_emplace(base[i].id, i);
  return positions;
}

bool favoriteBefore(const FavoriteMeal& a, const FavoriteMeal& b, const FavoritePositions& positions) {
  auto pa = positions.find(a.id), pb = positions.find(b.id);
  const bool placedA = pa != positions.end(), placedB = pb != positions.end();
  if (placedA && placedB) return pa->second < pb->second;
  // When exactly one has a place, `placedA` alone tells whether that one is `a`.
  if (placedA || placedB) return placedA;
  return std::tie(a.modifiedAt, a.id) < std::tie(b.modifiedAt, b.id);
}

std::vector<FavoriteMeal> orderFavorites(std::vector<FavoriteMeal> merged,
                                         const std::vector<FavoriteMeal>& base) {
  const FavoritePositions positions = favoritePositions(base);
  std::stable_sort(merged.begin(), merged.end(), [&](const FavoriteMeal& a, const FavoriteMeal& b) {
    return favoriteBefore(a, b, positions);
  });
  return merged;
}

}  // namespace kova::Sync
