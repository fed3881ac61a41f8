#include "core/assistant/snapshot_records.h"

#include <optional>
#include <utility>

#include "core/base/clock_text.h"
#include "core/daily/tasks.h"
#include "core/model/pomodoro.h"

namespace kova::Snapshot {

nlohmann::json taskRow(const TaskRow& row) {
  nlohmann::json entry = nlohmann::json::object();
  entry["title"] = row.title;
  entry["spent_minutes"] = rounded(row.spent);
  entry["done"] = row.isDone;
  if (row.task) {
    entry["id"] = row.task->id;
    if (row.isCarried) entry["carried_over_from"] = row.task->day;
  }
  if (row.id == Tasks::notionRowID) entry["from_notion"] = true;
  if (row.isRunning) entry["in_focus"] = row.isPaused ? "paused" : "running";
  return entry;
}

nlohmann::json meal(const Meal& meal, const Calendar& calendar) {
  DateComponents parts = calendar.components(meal.at);
  nlohmann::json entry = nlohmann::json::object();
  entry["id"] = meal.id;
  entry["date"] = meal.day;
  entry["time"] = Describe::clockOfDouble(parts.hour * 60 + parts.minute);
  entry["name"] = meal.name;
  entry["calories"] = meal.calories;
  entry["protein_g"] = meal.protein;
  entry["carbs_g"] = meal.carbs;
  entry["fat_g"] = meal.fat;
  if (!meal.note.empty()) entry["note"] = meal.note;
  return entry;
}

nlohmann::json focusSession(const FocusSession& session, const Formatter& formatter, Date now) {
  nlohmann::json entry = nlohmann::json::object();
  entry["id"] = session.id;
  entry["date"] = session.day;
  entry["title"] = session.title;
  entry["started_at"] = formatter(session.startedAt);
  entry["minutes"] = rounded(session.worked(now) / 60);
  if (session.taskID) entry["task_id"] = *session.taskID;
  if (session.endedAt) {
    entry["ended_at"] = formatter(*session.endedAt);
  } else {
    entry["state"] = session.isPaused() ? "paused" : "running";
  }
  if (session.note && !session.note->empty()) entry["note"] = *session.note;
  if (session.pomodoro) {
    auto [work, rest] = session.pomodoro->minutes();
    nlohmann::json pomodoro = {{"work_minutes", work}, {"rest_minutes", rest}};
    if (session.isOpen()) {
      if (std::optional<Pomodoro::Phase> phase = session.phase(now)) {
        pomodoro["round"] = phase->round;
        pomodoro["now"] = phase->isRest ? "rest" : "work";
        pomodoro["minutes_left"] = roundedUp(phase->remaining / 60);
      }
    }
    entry["pomodoro"] = std::move(pomodoro);
  }
  return entry;
}

nlohmann::json favoriteMeal(const FavoriteMeal& meal) {
  return {{"id", meal.id},
          {"name", meal.name},
          {"calories", meal.calories},
          {"protein_g", meal.protein},
          {"carbs_g", meal.carbs},
          {"fat_g", meal.fat}};
}

}  // namespace kova::Snapshot
