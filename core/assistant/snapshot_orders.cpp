/*
 * Each comparison below is a strict test of "comes before". The list functions take their list by
 * value, move it into one shared stable sort together with the matching test and return it, so a
 * caller that passes a copy keeps its own list unchanged. The weekdays need no sort, since their
 * set is ordered already. Nothing is kept from one call to the next.
 */
#include "core/assistant/snapshot_orders.h"

#include <algorithm>

namespace kova::Snapshot {

namespace {

// `before` must be false for two equal records; a test with `>=` or `<=` would break the strict
// weak ordering that the sort requires.
template <class T, class Before>
std::vector<T> stablySorted(std::vector<T> list, Before before) {
  std::stable_sort(list.begin(), list.end(), before);
  return list;
}

}  // namespace

bool newerSession(const WorkoutSession& a, const WorkoutSession& b) { return a.startedAt > b.startedAt; }

bool olderSession(const WorkoutSession& a, const WorkoutSession& b) { return a.startedAt < b.startedAt; }

bool newerFocusSession(const FocusSession& a, const FocusSession& b) { return a.startedAt > b.startedAt; }

bool newerMeal(const Meal& a, const Meal& b) {
  if (a.at != b.at) return a.at > b.at;
  return a.id > b.id;
}

// Comparing days as text gives the order of time only while the keys are written year first and
// zero-padded.
bool earlierTask(const DayTask& a, const DayTask& b) {
  if (a.day != b.day) return a.day < b.day;
  return a.order < b.order;
}

bool newerDay(const std::string& a, const std::string& b) { return a > b; }

bool earlierSchedule(const BlockSchedule& a, const BlockSchedule& b) {
  if (a.start != b.start) return a.start < b.start;
  if (a.end != b.end) return a.end < b.end;
  return a.id < b.id;
}

std::vector<WorkoutSession> newestSessionsFirst(std::vector<WorkoutSession> sessions) {
  return stablySorted(std::move(sessions), newerSession);
}

// Not the mirror of `newestSessionsFirst`: for a at 200, b at 100 and c at 200 this gives b, a, c,
// the other a, c, b.
std::vector<WorkoutSession> oldestSessionsFirst(std::vector<WorkoutSession> sessions) {
  return stablySorted(std::move(sessions), olderSession);
}

std::vector<FocusSession> newestFocusSessionsFirst(std::vector<FocusSession> sessions) {
  return stablySorted(std::move(sessions), newerFocusSession);
}

std::vector<Meal> newestMealsFirst(std::vector<Meal> meals) { return stablySorted(std::move(meals), newerMeal); }

std::vector<DayTask> tasksByDay(std::vector<DayTask> tasks) { return stablySorted(std::move(tasks), earlierTask); }

std::vector<std::string> newestDaysFirst(std::vector<std::string> dayKeys) {
  return stablySorted(std::move(dayKeys), newerDay);
}

std::vector<BlockSchedule> schedulesByTime(std::vector<BlockSchedule> schedules) {
  return stablySorted(std::move(schedules), earlierSchedule);
}

std::vector<int64_t> weekdaysInOrder(const std::set<int64_t>& weekdays) {
  return std::vector<int64_t>(weekdays.begin(), weekdays.end());
}

}  // namespace kova::Snapshot
