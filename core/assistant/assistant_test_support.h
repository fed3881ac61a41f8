// Shared fixtures of the assistant tests: records with fixed stamps and a document to change.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "core/daily/daily_test_support.h"
#include "core/model/app_data.h"

namespace kova::testing {

// The stamp every fixture record starts with, long before any change of a test.
inline constexpr Date kOldStamp{700000000};

inline DayTask dayTask(std::string id, std::string title, std::string day, double order) {
  DayTask t;
  t.id = std::move(id);
  t.title = std::move(title);
  t.day = std::move(day);
  t.plannedMinutes = 45;
  t.order = order;
  t.modifiedAt = kOldStamp;
  return t;
}

inline Meal meal(std::string id, std::string name, std::string day, int64_t calories) {
  return Meal{std::move(id), std::move(day), kOldStamp, std::move(name), "", calories, 10, 20, 5, kOldStamp};
}

inline FavoriteMeal favorite(std::string id, std::string name) {
  return FavoriteMeal{std::move(id), std::move(name), 520, 32, 60, 14, kOldStamp};
}

// A session on the task from `start`, ended `minutes` later when given, open otherwise.
inline FocusSession focus(std::string id, std::optional<std::string> taskID, std::string title, std::string day,
                          Date start, std::optional<double> minutes) {
  FocusSession s;
  s.id = std::move(id);
  s.taskID = std::move(taskID);
  s.title = std::move(title);
  s.day = std::move(day);
  s.startedAt = start;
  if (minutes) s.endedAt = start + *minutes * 60;
  s.modifiedAt = kOldStamp;
  return s;
}

}  // namespace kova::testing
