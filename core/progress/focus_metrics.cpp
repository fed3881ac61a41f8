#include "core/progress/focus_metrics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <map>
#include <unordered_map>

#include "core/base/numbers.h"
#include "core/base/text.h"
#include "core/daily/focusing.h"
#include "core/model/day_key.h"
#include "core/model/task_rows.h"
#include "core/progress/board_order.h"
#include "core/progress/sections.h"

namespace kova::ProgressBoard {
namespace {

constexpr double daySeconds = 86400;
constexpr double hourSeconds = 3600;

struct Task {
  std::string name;
  DaySeries hours;  // day key → hours worked on the task
};

// The hours of the 7 days that end on the day of `date`, the day itself included.
double sevenDays(const DaySeries& hours, Date date, const Calendar& calendar) {
  const Date day = calendar.startOfDay(date);
  double sum = 0;
  for (long long offset = 0; offset > -7; --offset) {
    std::optional<Date> d = calendar.addingDays(day, offset);
    const Date at = d ? *d : date + static_cast<double>(offset) * daySeconds;
    if (auto found = hours.find(DayKey::key(at, calendar)); found != hours.end()) sum += found->second;
  }
  return sum;
}

}  // namespace

DaySeries deepWorkByDay(const AppData& data) {
  DaySeries series;
  for (const auto& [key, record] : data.days) {
    if (record.deepWorkMinutes) series.emplace_hint(series.end(), key, *record.deepWorkMinutes / 60);
  }
  return series;
}

DaySeries cardsByDay(const AppData& data) {
  DaySeries series;
  for (const auto& [key, record] : data.days) {
    if (record.cards) series.emplace_hint(series.end(), key, static_cast<double>(*record.cards));
  }
  return series;
}

DaySeries retentionByDay(const AppData& data) {
  DaySeries series;
  for (const auto& [key, record] : data.days) {
    if (record.cards && *record.cards > 0 && record.retention) {
      series.emplace_hint(series.end(), key, *record.retention * 100);
    }
  }
  return series;
}

std::vector<Metric> focusMetrics(const AppData& data, ProgressRange range, Date now,
                                 const Calendar& calendar) {
  DaySeries deep = deepWorkByDay(data);
  for (const auto& [day, seconds] : Focusing::focusSecondsByDay(data, now)) {
    deep[day] += seconds / hourSeconds;
  }
  const std::optional<std::string> noSince;
  std::vector<Metric> tiles;
  auto keep = [&tiles](std::optional<Metric> m) {
    if (m) tiles.push_back(std::move(*m));
  };
  keep(dailyMetric("mind.deep", focusSection, "Deep work", "Average per day", deep,
                   MetricUnit::hours, true, noSince, false, range, now, calendar, "%.1f h"));
  keep(dailyCountMetric("mind.cards", focusSection, "Cards reviewed", "Average per day",
                        cardsByDay(data), MetricUnit::cards, true, noSince, false, range, now,
                        calendar, " cards"));
  keep(dailyCountMetric("mind.retention", focusSection, "Retention", "Cards recalled",
                        retentionByDay(data), MetricUnit::points, false, noSince, false, range,
                        now, calendar, "%"));
  std::vector<Metric> tasks = taskMetrics(data, range, now, calendar);
  tiles.insert(tiles.end(), std::make_move_iterator(tasks.begin()),
               std::make_move_iterator(tasks.end()));
  return tiles;
}

std::vector<Metric> taskMetrics(const AppData& data, ProgressRange range, Date now,
                                const Calendar& calendar) {
  // Titles repeat from session to session; each distinct one is grouped and lower-cased once.
  std::unordered_map<std::string_view, Task*> taskOfTitle;
  std::map<std::string, Task> tasks;
  std::optional<std::string> firstDay;
  for (const FocusSession& session : data.focusSessions) {
    auto known = taskOfTitle.find(session.title);
    if (known == taskOfTitle.end()) {
      std::string name = Tasks::groupTitle(session.title);
      auto [task, added] = tasks.try_emplace(unicode::toLower(name));
      if (added) task->second.name = std::move(name);
      known = taskOfTitle.emplace(session.title, &task->second).first;
    }
    known->second->hours[session.day] += session.worked(now) / hourSeconds;
    if (!firstDay || session.day < *firstDay) firstDay = session.day;
  }

  std::vector<Metric> tiles;
  for (const auto& [key, task] : tasks) {
    DaySeries weekly = task.hours;
    for (auto& [day, hours] : weekly) hours *= 7;
    std::optional<Metric> m =
        dailyMetric("task." + key, tasksSection, task.name.empty() ? key : task.name,
                    "Deep work per week", weekly, MetricUnit::hours, true, firstDay, false, range,
                    now, calendar, "%.1f h");
    if (!m) continue;
    if (std::none_of(m->points.begin(), m->points.end(),
                     [](const MetricPoint& p) { return p.value > 0; })) {
      continue;
    }
    for (MetricPoint& p : m->points) {
      const double sum = sevenDays(task.hours, p.date, calendar);
      p = {p.date, sum, format("%.1f h", sum), "", "The 7 days up to this day"};
    }
    tiles.push_back(std::move(*m));
  }
  sortByHeadline(tiles);
  if (tiles.size() > static_cast<std::size_t>(taskLimit)) tiles.resize(taskLimit);
  return tiles;
}

}  // namespace kova::ProgressBoard
