// The orders of the snapshot's lists.
//
// The assistant reads the latest workouts, focus sessions and meals first, days newest first,
// tasks beyond the planning window in day order and shield schedules by time of day. Each order
// is a test of whether one record comes before another, and every list is sorted with
// `std::stable_sort`, so records the test cannot tell apart keep the order the list had (their
// stored order, after the caller's filter). The newest-first lists are sorted with a later-first
// test, never by reversing an ascending sort, which would turn equal starts around. Texts are
// compared by their bytes; every text sorted here is ASCII (day keys, short ids, UUIDs), where
// that is the character order. The filters and limits of each list belong to its caller.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "core/model/day_task.h"
#include "core/model/focus_session.h"
#include "core/model/meal.h"
#include "core/model/workout_session.h"
#include "core/variro/schedule.h"

namespace kova::Snapshot {

// ---- Comes before ----

// A later `startedAt` ("sessions": newest first).
bool newerSession(const WorkoutSession& a, const WorkoutSession& b);
// An earlier `startedAt` (the log of one lift: oldest first).
bool olderSession(const WorkoutSession& a, const WorkoutSession& b);
// A later `startedAt` ("focus_sessions": newest first).
bool newerFocusSession(const FocusSession& a, const FocusSession& b);
// A later `at`; at equal `at`, the greater `id` ("meals").
bool newerMeal(const Meal& a, const Meal& b);
// The smaller `day`; on equal days the smaller `order` ("later_tasks").
bool earlierTask(const DayTask& a, const DayTask& b);
// The greater key, so the newest day comes first ("days").
bool newerDay(const std::string& a, const std::string& b);
// The smaller `start`, then the smaller `end`, then the smaller `id` (the shield's "schedules").
bool earlierSchedule(const BlockSchedule& a, const BlockSchedule& b);

// ---- Sorted lists ----

// Each list stably sorted by its test above.
std::vector<WorkoutSession> newestSessionsFirst(std::vector<WorkoutSession> sessions);
std::vector<WorkoutSession> oldestSessionsFirst(std::vector<WorkoutSession> sessions);
std::vector<FocusSession> newestFocusSessionsFirst(std::vector<FocusSession> sessions);
std::vector<Meal> newestMealsFirst(std::vector<Meal> meals);
std::vector<DayTask> tasksByDay(std::vector<DayTask> tasks);
std::vector<std::string> newestDaysFirst(std::vector<std::string> dayKeys);
std::vector<BlockSchedule> schedulesByTime(std::vector<BlockSchedule> schedules);
// The training weekday numbers, smallest (Sunday) first.
std::vector<int64_t> weekdaysInOrder(const std::set<int64_t>& weekdays);

}  // namespace kova::Snapshot
