/*
 * Turns one record of the app into one JSON object. The members are written in a single place, the
 * overload that takes an arena and returns a `Node`; the overload without an arena wraps that call
 * in a lambda for `nlohmannOf`, so a change to the keys reaches both forms. Optional members are
 * added under conditions rather than as nulls. The current time and the calendar come from the
 * caller.
 */
#include "core/assistant/snapshot_records.h"

#include <optional>
#include <utility>

#include "core/assistant/snapshot_values.h"
#include "core/base/clock_text.h"
#include "core/daily/tasks.h"
#include "core/model/pomodoro.h"

namespace kova::Snapshot {

nlohmann::json taskRow(const TaskRow& row) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return taskRow(row, arena); });
}

Node taskRow(const TaskRow& row, std::pmr::memory_resource& arena) {
  // The keys in ascending order, so that each member goes in at the end.
  Node entry = Node::object(arena, 7);
  // The task is optional and must be tested before its day is read; a carried row on no task gets
  // no key.
  if (row.task && row.isCarried) entry.set("carried_over_from", row.task->day);
  entry.set("done", row.isDone);
  if (row.id == Tasks::notionRowID) entry.set("from_notion", true);
  if (row.task) entry.set("id", row.task->id);
  // `isPaused` matters only on a running row; without `isRunning` it writes nothing.
  if (row.isRunning) entry.set("in_focus", row.isPaused ? "paused" : "running");
  entry.set("spent_minutes", rounded(row.spent));
  entry.set("title", row.title);
  return entry;
}

nlohmann::json meal(const Meal& meal, const Calendar& calendar) {
  // The parameter `meal` hides the function of the same name, so the call needs the `Snapshot::`
  // in front.
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return Snapshot::meal(meal, calendar, arena); });
}

Node meal(const Meal& meal, const Calendar& calendar, std::pmr::memory_resource& arena) {
  DateComponents parts = calendar.components(meal.at);
  Node entry = Node::object(arena, 9);
  entry.set("id", meal.id);
  // The date is the day stored with the meal, while the time is worked out from `at`: another
  // calendar changes the time but not the date.
  entry.set("date", meal.day);
  // The clock text is made from minutes since midnight: 7:05 is 7 * 60 + 5 = 425. Seconds are
  // dropped.
  entry.set("time", Describe::clockOfDouble(parts.hour * 60 + parts.minute));
  entry.set("name", meal.name);
  entry.set("calories", meal.calories);
  entry.set("protein_g", meal.protein);
  entry.set("carbs_g", meal.carbs);
  entry.set("fat_g", meal.fat);
  if (!meal.note.empty()) entry.set("note", meal.note);
  return entry;
}

nlohmann::json focusSession(const FocusSession& session, const Formatter& formatter, Date now) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return focusSession(session, formatter, now, arena); });
}

Node focusSession(const FocusSession& session, const Formatter& formatter, Date now, std::pmr::memory_resource& arena) {
  Node entry = Node::object(arena, 11);
  entry.set("id", session.id);
  entry.set("date", session.day);
  entry.set("title", session.title);
  entry.set("started_at", formatter(session.startedAt));
  // `worked` counts in seconds: 2750 of them are 45.83 minutes, written as 46.
  entry.set("minutes", rounded(session.worked(now) / 60));
  if (session.taskID) entry.set("task_id", *session.taskID);
  // An entry has either an end or a state, so a reader can tell from the key alone whether the
  // session is still open.
  if (session.endedAt) {
    entry.set("ended_at", formatter(*session.endedAt));
  } else {
    entry.set("state", session.isPaused() ? "paused" : "running");
  }
  if (session.note && !session.note->empty()) entry.set("note", *session.note);
  if (session.pomodoro) {
    auto [work, rest] = session.pomodoro->minutes();
    Node pomodoro = Node::object(arena);
    pomodoro.set("work_minutes", work);
    pomodoro.set("rest_minutes", rest);
    if (session.isOpen()) {
      // Even an open session may have no phase; the pomodoro then shows its two lengths alone.
      if (std::optional<Pomodoro::Phase> phase = session.phase(now)) {
        pomodoro.set("round", phase->round);
        pomodoro.set("now", phase->isRest ? "rest" : "work");
        // Rounding up keeps a part with a few seconds left from showing 0 minutes: 250 seconds are
        // 4.17 minutes and are written as 5.
        pomodoro.set("minutes_left", roundedUp(phase->remaining / 60));
      }
    }
    entry.set("pomodoro", pomodoro);
  }
  return entry;
}

nlohmann::json favoriteMeal(const FavoriteMeal& meal) {
  return nlohmannOf([&](std::pmr::memory_resource& arena) { return favoriteMeal(meal, arena); });
}

Node favoriteMeal(const FavoriteMeal& meal, std::pmr::memory_resource& arena) {
  Node entry = Node::object(arena);
  entry.set("id", meal.id);
  entry.set("name", meal.name);
  entry.set("calories", meal.calories);
  entry.set("protein_g", meal.protein);
  entry.set("carbs_g", meal.carbs);
  entry.set("fat_g", meal.fat);
  return entry;
}

}  // namespace kova::Snapshot
