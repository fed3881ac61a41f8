// The order of the merged document's lists, and the settling of its focus sessions.
//
// The list merges hand back records in no defined order; each list of the merged document is
// then put into a stable order of its own, so that two devices merging the same copies store the
// same list. Texts (ids, day keys) compare by their bytes, which for UTF-8 is the order of their
// Unicode scalar values; points in time and numbers by value. Every sort is stable, so records
// with equal keys keep the order they came in.
//
// A merge may bring together focus sessions that were started on two devices and are both still
// running; settling keeps the one started last running and ends the others where it began.
//
// Nothing here fails.
#pragma once

#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/app_data.h"

namespace kova::Sync {

// Tasks by day key, then `order`, then id.
bool taskBefore(const DayTask& a, const DayTask& b);
void sortTasks(std::vector<DayTask>& tasks);

// Focus sessions by `startedAt`, then id.
void sortFocusSessions(std::vector<FocusSession>& sessions);

// Meals by `at`, then id.
void sortMeals(std::vector<Meal>& meals);

// Finished workouts by `startedAt`, then the upper-case text of their id.
void sortSessions(std::vector<WorkoutSession>& sessions);

// Block schedules by `start`, then `end`, then id.
void sortSchedules(std::vector<BlockSchedule>& schedules);

// At most one running focus session. With two or more running (no `endedAt`), the one with the
// latest `startedAt` (of equal starts, the greatest id) keeps running; every other running
// session S ends at the later of its own start and the earlier of its pause (the kept one's start
// when not paused) and the kept one's start, loses its pause, and gets `modifiedAt` the later of
// its own and the kept one's start. Finished sessions and the kept one stay as they are, and the
// list keeps its length and order.
std::vector<FocusSession> settleFocusSessions(std::vector<FocusSession> sessions);

// The places of the base's favourites: each id at its first index. The views point into `base`.
using FavoritePositions = std::unordered_map<std::string_view, std::size_t>;
FavoritePositions favoritePositions(const std::vector<FavoriteMeal>& base);

// Whether favourite `a` comes before `b`: of two with a place in the base, the earlier place; one
// with a place before one without; two without by `modifiedAt`, then id.
bool favoriteBefore(const FavoriteMeal& a, const FavoriteMeal& b, const FavoritePositions& positions);

// The merged favourites sorted stably by `favoriteBefore` against the base's list (empty when no
// base takes part): those the base held first, in the base's order, then the others, the oldest
// change first.
std::vector<FavoriteMeal> orderFavorites(std::vector<FavoriteMeal> merged,
                                         const std::vector<FavoriteMeal>& base);

}  // namespace kova::Sync
