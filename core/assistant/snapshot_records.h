// The snapshot's entries of one task row, meal, focus session or favourite meal.
//
// The assistant names records in its tool calls by the ids written here. Each builder turns one
// record into one JSON object, writing a key only when its value is there (no nulls). Each comes
// as a nlohmann tree of its own and as a node in the arena of a snapshot's tree.
#pragma once

#include <memory_resource>

#include <nlohmann/json.hpp>

#include "core/assistant/snapshot_tree.h"
#include "core/assistant/snapshot_values.h"
#include "core/base/calendar.h"
#include "core/base/date.h"
#include "core/model/focus_session.h"
#include "core/model/meal.h"
#include "core/model/task_rows.h"

namespace kova::Snapshot {

// "title", "spent_minutes" (rounded) and "done" always; "id" for a row of a task, with
// "carried_over_from" (the task's own day) when the row is carried; "from_notion" true for the
// Notion row; "in_focus" "running" or "paused" while a focus session on the row runs.
nlohmann::json taskRow(const TaskRow& row);
Node taskRow(const TaskRow& row, std::pmr::memory_resource& arena);

// "id", "date", "time" (the clock text of the hour and minute of `at` in the calendar), "name",
// "calories", "protein_g", "carbs_g" and "fat_g"; "note" only when not empty.
nlohmann::json meal(const Meal& meal, const Calendar& calendar);
Node meal(const Meal& meal, const Calendar& calendar, std::pmr::memory_resource& arena);

// "id", "date", "title", "started_at" and "minutes" (worked at `now`, rounded); "task_id" with a
// task; "state" ("running" or "paused") while open, else "ended_at"; "note" when not empty; and
// with a pomodoro, "pomodoro": the lengths in force ("work_minutes", "rest_minutes") and, while
// the session is open, its "round", "now" ("work" or "rest") and "minutes_left" (rounded up).
nlohmann::json focusSession(const FocusSession& session, const Formatter& formatter, Date now);
Node focusSession(const FocusSession& session, const Formatter& formatter, Date now, std::pmr::memory_resource& arena);

// "id", "name", "calories", "protein_g", "carbs_g" and "fat_g"; nothing more.
nlohmann::json favoriteMeal(const FavoriteMeal& meal);
Node favoriteMeal(const FavoriteMeal& meal, std::pmr::memory_resource& arena);

}  // namespace kova::Snapshot
