/*
 * Applies up to three edits to one task in a fixed order and joins a sentence for each into the
 * outcome's message. Each edit writes to the document at once, and a later one may still throw;
 * nothing here undoes the earlier writes, so the caller must be able to discard the document.
 */
#include "core/assistant/task_update_change.h"

#include <vector>

#include "core/assistant/change_lookups.h"
#include "core/daily/tasks.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova::Changes {

namespace {

using Describe::quoted;

}  // namespace

ChangeOutcome updateTask(std::string_view task, std::optional<bool> done, const std::optional<std::string>& title,
                         std::optional<int64_t> minutes, const std::optional<std::string>& moveTo, AppData& data,
                         Date now, const Calendar& calendar) {
  const std::string today = DayKey::key(now, calendar);
  // A copy, because the comparisons below need the task as it was before any edit wrote to it.
  const DayTask before = data.tasks[Tasks::find(task, data)];
  std::vector<std::string> sentences;

  DayTask after = before;
  if (title) {
    after = Tasks::rename(task, *title, data, now);
    if (after.title != before.title) {
      sentences.push_back("Renamed " + quoted(before.title) + " to " + quoted(after.title) + ".");
    }
  }
  if (done && *done != before.isDone()) {
    // `after` is replaced by each edit, so later sentences quote the new title.
    after = Tasks::setDone(task, *done, data, now);
    sentences.push_back((*done ? "Done: " : "Open again: ") + quoted(after.title) + ".");
  }
  if (moveTo) {
    // The window comes first: a task on a day that is over cannot be "moved" to that same day.
    const std::string day = planWindow(*moveTo, today, calendar);
    if (day != before.day) {
      after = Tasks::move(task, day, data, now, calendar);
      sentences.push_back("Moved " + quoted(after.title) + " to " + Describe::dayWord(day, today, calendar) + ".");
    }
  }
  if (minutes) {
    // Planned minutes do not count as a change: alone they are refused, beside a real edit they
    // only add a note.
    if (sentences.empty()) throw Refusal("A task has no planned time any more. It is done when it is ticked off.");
    sentences.push_back("A task has no planned time any more, so that was left out.");
  } else if (sentences.empty()) {
    throw Refusal("The task is already like that.");
  }

  std::string message;
  for (const std::string& s : sentences) {
    if (!message.empty()) message += ' ';
    message += s;
  }
  return ChangeOutcome::made(message);
}

}  // namespace kova::Changes
