#include "core/progress/focus_metrics.h"

#include <algorithm>
#include <optional>
#include <string>
#include <map>
#include <unordered_map>
#include <utility>

#include "core/base/text.h"
#include "core/model/task_rows.h"
#include "core/progress/board_order.h"
#include "core/progress/daily_tiles.h"
#include "core/progress/sections.h"

namespace kova::ProgressBoard {
namespace {

constexpr double daySeconds = 86400;
constexpr double hourSeconds = 3600;

std::optional<double> deepWorkOf(const std::string&, const DayRecord& record) {
  if (!record.deepWorkMinutes) return std::nullopt;
  return *record.deepWorkMinutes / 60;
}

std::optional<double> cardsOf(const std::string&, const DayRecord& record) {
  if (!record.cards) return std::nullopt;
  return static_cast<double>(*record.cards);
}

std::optional<double> retentionOf(const std::string&, const DayRecord& record) {
  if (!record.cards || *record.cards <= 0 || !record.retention) return std::nullopt;
  return *record.retention * 100;
}

// The smaller of a first key and a day key, as text.
void takeFirst(std::optional<std::string_view>& first, std::string_view day) {
  if (!first || day < *first) first = day;
}

struct Task {
  std::string name;
  std::vector<DayValue> hours;  // hours worked on the task, one entry per session until summed
};

// What the focus tiles read of the focus sessions, gathered in one walk over them.
struct FocusSessions {
  std::optional<std::string_view> firstDay;  // the smallest day key of all the sessions, as text
  std::vector<DayValue> worked;  // the seconds worked in each session of the span, until summed
  std::map<std::string, Task> tasks;  // by lower-cased group title, every task with a session
};

FocusSessions focusSessions(const AppData& data, Date now, DaySpan span) {
  FocusSessions out;
  // Titles repeat from session to session; each distinct one is grouped and lower-cased once.
  std::unordered_map<std::string_view, Task*> taskOfTitle;
  SpanKeys keys(span);
  for (const FocusSession& session : data.focusSessions) {
    auto known = taskOfTitle.find(session.title);
    if (known == taskOfTitle.end()) {
      std::string name = Tasks::groupTitle(session.title);
      auto [task, added] = out.tasks.try_emplace(unicode::toLower(name));
      if (added) task->second.name = std::move(name);
      known = taskOfTitle.emplace(session.title, &task->second).first;
    }
    if (std::optional<int> day = keys.dayIn(session.day)) {
      const double worked = session.worked(now);
      out.worked.push_back({*day, worked});
      known->second->hours.push_back({*day, worked / hourSeconds});
    }
  }
  out.firstDay = keys.smallest();
  return out;
}

// The recorded deep work with the worked time of the focus sessions added, hours: a day's
// sessions are summed in seconds in document order, then added to its record's hours.
// Takes the sessions' worked seconds.
DayValues deepWork(const SpanRecords& records, FocusSessions& sessions) {
  DayValues recorded = recordValues(records, deepWorkOf);
  std::optional<std::string_view> firstKey = sessions.firstDay;
  if (recorded.firstKey) takeFirst(firstKey, *recorded.firstKey);
  const std::vector<DayValue> worked = summedByDay(std::move(sessions.worked));

  DayValues out;
  if (firstKey) out.firstKey = std::string(*firstKey);
  out.values.reserve(recorded.values.size() + worked.size());
  auto r = recorded.values.begin();
  for (const DayValue& w : worked) {
    for (; r != recorded.values.end() && r->day < w.day; ++r) out.values.push_back(*r);
    double hours = 0;
    if (r != recorded.values.end() && r->day == w.day) hours = (r++)->value;
    hours += w.value / hourSeconds;
    out.values.push_back({w.day, hours});
  }
  out.values.insert(out.values.end(), r, recorded.values.end());
  return out;
}

// The hours of the 7 days that end on the day of `date`, the day itself included.
double sevenDays(const std::vector<DayValue>& hours, Date date, const Calendar& calendar) {
  const Date day = calendar.startOfDay(date);
  double sum = 0;
  for (long long offset = 0; offset > -7; --offset) {
    std::optional<Date> d = calendar.addingDays(day, offset);
    const DateComponents c = calendar.components(d ? *d : date + static_cast<double>(offset) * daySeconds);
    if (const double* found = valueOn(hours, dayNumber(c.year, c.month, c.day))) sum += *found;
  }
  return sum;
}

// Keeps the task tiles of `tiles`' range and moment.
void addTaskTiles(FocusSessions& sessions, DailyTiles& tiles) {
  const Calendar& calendar = tiles.walks().calendar();
  const Date now = tiles.now();
  // Every task has a session, so the first day of all is also the first key of each task's own
  // series, and its walk begins there.
  const std::optional<std::string> since =
      sessions.firstDay ? std::optional<std::string>(*sessions.firstDay) : std::nullopt;

  const NumberText hoursText = formatRule("%.1f h");
  std::vector<Metric> kept;
  for (auto& [key, task] : sessions.tasks) {
    task.hours = summedByDay(std::move(task.hours));
    DayValues weekly{since, task.hours};
    for (DayValue& day : weekly.values) day.value *= 7;
    std::optional<Metric> m =
        dailyTile("task." + key, tasksSection, task.name.empty() ? key : task.name,
                  "Deep work per week", weekly, MetricUnit::hours, true, since, false,
                  tiles.range(), now, tiles.walks(), hoursText);
    if (!m) continue;
    if (std::none_of(m->points.begin(), m->points.end(),
                     [](const MetricPoint& p) { return p.value > 0; })) {
      continue;
    }
    for (MetricPoint& p : m->points) {
      const double sum = sevenDays(task.hours, p.date, calendar);
      p = {p.date, sum, hoursText(sum), "", "The 7 days up to this day"};
    }
    kept.push_back(std::move(*m));
  }
  sortByHeadline(kept);
  if (kept.size() > static_cast<std::size_t>(taskLimit)) kept.resize(taskLimit);
  for (Metric& m : kept) tiles.keep(std::move(m));
}

}  // namespace

DaySeries deepWorkByDay(const AppData& data) { return recordSeries(data.days, deepWorkOf); }

DaySeries cardsByDay(const AppData& data) { return recordSeries(data.days, cardsOf); }

DaySeries retentionByDay(const AppData& data) { return recordSeries(data.days, retentionOf); }

std::vector<Metric> focusMetrics(const AppData& data, ProgressRange range, Date now,
                                 const Calendar& calendar) {
  DailyTiles tiles(range, now, calendar);
  const DaySpan span = tiles.span();
  FocusSessions sessions = focusSessions(data, now, span);
  const SpanRecords records = spanRecords(data.days, span);
  tiles.add("mind.deep", focusSection, "Deep work", "Average per day", deepWork(records, sessions),
            MetricUnit::hours, true, false, formatRule("%.1f h"));
  tiles.add("mind.cards", focusSection, "Cards reviewed", "Average per day",
            recordValues(records, cardsOf), MetricUnit::cards, true, false,
            countRule(" cards"));
  tiles.add("mind.retention", focusSection, "Retention", "Cards recalled",
            recordValues(records, retentionOf), MetricUnit::points, false, false,
            countRule("%"));
  addTaskTiles(sessions, tiles);
  return tiles.take();
}

std::vector<Metric> taskMetrics(const AppData& data, ProgressRange range, Date now,
                                const Calendar& calendar) {
  DailyTiles tiles(range, now, calendar);
  FocusSessions sessions = focusSessions(data, now, tiles.span());
  addTaskTiles(sessions, tiles);
  return tiles.take();
}

}  // namespace kova::ProgressBoard
