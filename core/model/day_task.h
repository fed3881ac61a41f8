// A task planned on one day.
//
// The document keeps its tasks in one list; a task is open while `doneAt` is absent. Sync
// merges tasks by `id` and `modifiedAt`; removing one leaves the tombstone "task:" + id.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/base/date.h"
#include "core/base/json.h"

namespace kova {

struct DayTask {
  std::string id;               // short identifier
  std::string title;            // what the task is
  std::string day;              // day key of the day the task is planned on
  int64_t plannedMinutes = 0;   // planned length of work, minutes
  double order = 0;             // position among the day's tasks, ascending
  std::optional<Date> doneAt;   // when the task was completed; absent while open
  Date modifiedAt;              // stamp of the last change

  bool isOpen() const { return !doneAt; }
  // Ticked off: `doneAt` is present.
  bool isDone() const { return doneAt.has_value(); }

  bool operator==(const DayTask&) const = default;

  // Every key but "doneAt" is required; "doneAt" may be absent or null.
  static DayTask fromJSON(const json::Value& v);
  void writeJSON(json::Writer& w) const;
};

}  // namespace kova
