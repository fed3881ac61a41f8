#include "core/model/task_rows.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/base/text.h"
#include "core/model/describe.h"

namespace kova {

namespace {

bool showsMinutes(const TaskRow& row) { return row.spent >= 0.5 || row.isRunning; }

}  // namespace

std::string TaskRow::spentText() const {
  return showsMinutes(*this) ? Describe::minutes(spent) : std::string();
}

std::string TaskRow::line() const {
  std::string out = title;
  if (showsMinutes(*this)) out += ", " + Describe::minutes(spent);
  if (isDone) {
    out += ", done";
  } else if (isRunning) {
    out += ", in focus";
  }
  return out;
}

namespace Tasks {

std::string groupTitle(std::string_view text) {
  std::string_view subject = text.substr(0, text.find(','));
  std::string trimmed = unicode::trimBlanks(subject);
  return trimmed.empty() ? std::string(text) : trimmed;
}

void migrate(std::vector<DayTask>& tasks, const std::vector<FocusSession>& sessions) {
  std::map<std::string, std::vector<const FocusSession*>> byTask;
  for (const FocusSession& s : sessions) {
    if (s.taskID && s.endedAt) byTask[*s.taskID].push_back(&s);
  }
  for (DayTask& task : tasks) {
    if (task.doneAt) continue;
    auto found = byTask.find(task.id);
    if (found == byTask.end()) continue;
    std::vector<const FocusSession*> bundle = found->second;
    std::stable_sort(bundle.begin(), bundle.end(), [](const FocusSession* a, const FocusSession* b) {
      if (a->startedAt != b->startedAt) return a->startedAt < b->startedAt;
      return a->id < b->id;
    });
    const double target = static_cast<double>(task.plannedMinutes) * 60 - 0.5;
    double sum = 0;
    for (const FocusSession* s : bundle) {
      // An ended session's worked time does not depend on the moment asked.
      sum += s->worked(*s->endedAt);
      if (sum >= target) {
        task.doneAt = *s->endedAt;
        task.modifiedAt = std::max(task.modifiedAt, *s->endedAt);
        break;
      }
    }
  }
}

}  // namespace Tasks
}  // namespace kova
