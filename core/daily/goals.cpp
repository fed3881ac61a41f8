/*
 * Works out the goals of a day, measures the day against them and writes plans and frozen goals
 * back into the document. Reading goes through one chain: `recordOf` finds the record,
 * `snapshotOf` fills its gaps from the settings, `goalsOf` lays the plan on top and `statusOf`
 * combines the result with focus minutes and workouts. `planDay` compares its input with the
 * snapshot, so a plan holds only the differences, while `freezeGoals` fixes past snapshots before
 * a change of settings could alter them. Both write through `AppData::updateDay`.
 */
#include "core/daily/goals.h"

#include <algorithm>
#include <cmath>

#include "core/base/numbers.h"
#include "core/daily/focusing.h"
#include "core/model/day_key.h"
#include "core/model/describe.h"

namespace kova {

std::string_view GoalLine::text(Kind kind) {
  return kind == Kind::deepWork ? "deepWork" : "training";
}

double DayStatus::deepWorkFraction() const {
  // Keeps the division below away from zero.
  if (deepWorkGoal <= 0) return 1;
  return std::min(deepWorkMinutes / static_cast<double>(deepWorkGoal), 1.0);
}

bool DayStatus::deepWorkMet() const {
  // The tolerance is in minutes, so 119.99 of 120 is enough. Without it a sum of seconds divided
  // by 60 could miss the goal by a rounding error.
  return deepWorkGoal > 0 && deepWorkMinutes >= static_cast<double>(deepWorkGoal) - 0.01;
}

double DayStatus::progress() const {
  double sum = 0;
  int parts = 0;
  if (deepWorkGoal >= 1) {
    sum += std::min(deepWorkMinutes / static_cast<double>(deepWorkGoal), 1.0);
    ++parts;
  }
  // An unplanned workout adds to the sum and to the parts, so it can lift the mean but a missing
  // one never lowers it. With 60 of 120 minutes, a planned but missed training gives (0.5 + 0) / 2
  // = 0.25, and a workout gives 0.75.
  if (trainingPlanned || sessions >= 1) {
    sum += sessions >= 1 ? 1 : 0;
    ++parts;
  }
  return parts == 0 ? 0 : sum / parts;
}

int64_t DayStatus::percent() const {
  double p = progress();
  // The same threshold as `isComplete`; the two must change together, or a complete day could show
  // 99. Below it, 0.996 rounds to 100 and is held at 99.
  if (p >= 0.9999) return 100;
  return std::min<int64_t>(clampToInt64(roundHalfAway(p * 100), 0, 100), 99);
}

std::vector<GoalLine> DayStatus::lines() const {
  GoalLine deep;
  deep.kind = GoalLine::Kind::deepWork;
  deep.name = "Deep work";
  deep.done = Describe::minutes(deepWorkMinutes);
  deep.target = deepWorkGoal >= 1 ? Describe::minutes(static_cast<double>(deepWorkGoal)) : "";
  // `deepWorkFraction` returns 1 without a goal, which would show a full bar on a row that has
  // nothing to fill.
  deep.fraction = deepWorkGoal >= 1 ? deepWorkFraction() : 0;
  deep.counts = hasDeepWorkGoal();
  // Below half a minute the text would read "0m, no goal", so the minutes are left out.
  deep.idle = deepWorkMinutes >= 0.5 ? Describe::minutes(deepWorkMinutes) + ", no goal" : "No goal";

  GoalLine train;
  train.kind = GoalLine::Kind::training;
  train.name = "Training";
  train.done = std::to_string(sessions);
  train.target = trainingCounts() ? "1 session" : "";
  train.fraction = sessions > 0 ? 1 : 0;
  train.counts = trainingCounts();
  train.idle = "Rest day";
  return {deep, train};
}

namespace Goals {

bool isTrainingDay(const std::string& dayKey, const AppData& data, const Calendar& calendar) {
  const auto& startedOn = data.settings.startedOn;
  // Day keys are year-month-day with leading zeros, so comparing them as text also orders them by
  // date.
  if (startedOn && dayKey < *startedOn) return false;
  std::optional<Date> date = DayKey::date(dayKey, calendar);
  if (!date) return false;
  return data.settings.trainingWeekdays.contains(calendar.weekday(*date));
}

namespace {

DayGoals snapshotOf(const std::string& dayKey, const DayRecord& record, const AppData& data,
                    const Calendar& calendar) {
  DayGoals g;
  g.deepWorkMinutes = record.deepWorkGoal.value_or(data.settings.deepWorkGoalMinutes);
  // A conditional rather than `value_or`, whose argument would be computed even for a frozen day:
  // the weekday is looked up only when the record has no answer.
  g.training = record.trainingPlanned ? *record.trainingPlanned : isTrainingDay(dayKey, data, calendar);
  g.sleepBy = record.bedtimeGoal.value_or(data.settings.bedtimeMinutes);
  return g;
}

DayGoals goalsOf(const std::string& dayKey, const DayRecord& record, const AppData& data,
                 const Calendar& calendar) {
  DayGoals g = snapshotOf(dayKey, record, data, calendar);
  // Each field is tested for presence, not for its value: a planned `false` for training or 0 for
  // deep work is a real choice and replaces the snapshot.
  if (record.plan) {
    if (record.plan->deepWorkMinutes) g.deepWorkMinutes = *record.plan->deepWorkMinutes;
    if (record.plan->training) g.training = *record.plan->training;
    if (record.plan->sleepBy) g.sleepBy = *record.plan->sleepBy;
  }
  return g;
}

// The stored record without copying it; the empty record for a day without one.
const DayRecord& recordOf(const AppData& data, const std::string& dayKey) {
  // Static because the function returns a reference, which would dangle if it pointed to a local
  // record.
  static const DayRecord empty;
  auto it = data.days.find(dayKey);
  return it == data.days.end() ? empty : it->second;
}

}  // namespace

DayGoals goalSnapshot(const std::string& dayKey, const AppData& data, const Calendar& calendar) {
  return snapshotOf(dayKey, recordOf(data, dayKey), data, calendar);
}

DayGoals dayGoals(const std::string& dayKey, const AppData& data, const Calendar& calendar) {
  return goalsOf(dayKey, recordOf(data, dayKey), data, calendar);
}

int64_t bedtimeTarget(int64_t sleepByMinutes) {
  // 23:00 stays 1380 while 00:30 becomes 1470, so times on both sides of midnight compare in the
  // order they happen.
  return sleepByMinutes >= 900 ? sleepByMinutes : sleepByMinutes + 1440;
}

DayIndex dayIndex(const AppData& data, Date now, const Calendar& calendar) {
  std::vector<std::string> sessionDays;
  sessionDays.reserve(data.sessions.size());
  for (const WorkoutSession& w : data.sessions) sessionDays.push_back(DayKey::key(w.startedAt, calendar));
  return dayIndex(data, sessionDays, now);
}

DayIndex dayIndex(const AppData& data, const std::vector<std::string>& sessionDays, Date now) {
  DayIndex index;
  index.focusSeconds = Focusing::focusSecondsByDay(data, now);
  // Workouts are mostly stored in the order they started, so a new day usually goes at the end.
  for (const std::string& day : sessionDays) ++index.workouts.try_emplace(index.workouts.end(), day, 0)->second;
  return index;
}

DayStatus dayStatus(const std::string& dayKey, const AppData& data, const Calendar& calendar, Date now,
                    const DayIndex* index) {
  int64_t workouts = 0;
  double focusMinutes = 0;
  if (index) {
    // A day missing from the index had no workouts or focus time and keeps the zeros. The index
    // has to come from the same data and the same `now`, or the result differs from the direct
    // count.
    if (auto it = index->workouts.find(dayKey); it != index->workouts.end()) workouts = it->second;
    if (auto it = index->focusSeconds.find(dayKey); it != index->focusSeconds.end()) focusMinutes = it->second / 60;
  } else {
    workouts = static_cast<int64_t>(data.sessionsOn(dayKey, calendar).size());
    focusMinutes = Focusing::focusMinutes(dayKey, data, now);
  }
  return statusOf(dayKey, recordOf(data, dayKey), focusMinutes, workouts, data, calendar);
}

DayStatus statusOf(const std::string& dayKey, const DayRecord& record, double focusMinutes, int64_t workouts,
                   const AppData& data, const Calendar& calendar) {
  DayGoals goals = goalsOf(dayKey, record, data, calendar);
  // A recorded bedtime uses the scale of `bedtimeTarget`, where times after midnight exceed 1440:
  // for a sleep-by of 30 the limit is 30 + 1440 + 15 = 1485. Without a recorded bedtime only the
  // confirmed flag can make the night count.
  bool onTime = record.bedtimeMinutes &&
                *record.bedtimeMinutes <= static_cast<double>(bedtimeTarget(goals.sleepBy) + 15);

  DayStatus s;
  s.key = dayKey;
  s.deepWorkMinutes = focusMinutes + record.deepWorkMinutes.value_or(0);
  s.deepWorkGoal = goals.deepWorkMinutes;
  s.trainingPlanned = goals.training;
  s.sessions = workouts;
  s.sleepConfirmed = onTime || record.sleepConfirmed;
  s.bedtimeGoal = goals.sleepBy;
  return s;
}

std::string daySummary(double deepWorkMinutes, bool training, int64_t sleepByMinutes) {
  std::string text = deepWorkMinutes >= 1 ? Describe::minutes(deepWorkMinutes) + " deep work" : "no deep work";
  text += training ? ", training" : ", rest day";
  text += ", sleep by " + Describe::clock(sleepByMinutes);
  return text;
}

void planDay(int64_t deepWorkMinutes, bool training, int64_t sleepByMinutes, const std::string& dayKey,
             AppData& data, Date now, const Calendar& calendar) {
  DayGoals snapshot = goalSnapshot(dayKey, data, calendar);
  DayPlan plan;
  if (deepWorkMinutes != snapshot.deepWorkMinutes) {
    plan.deepWorkMinutes = std::clamp<int64_t>(deepWorkMinutes, deepWorkRange.lower, deepWorkRange.upper);
  }
  if (training != snapshot.training) plan.training = training;
  // `%` keeps the sign of a negative number, hence the second step: −60 becomes 1380 and 1500
  // becomes 60.
  int64_t sleepBy = ((sleepByMinutes % 1440) + 1440) % 1440;
  if (sleepBy != snapshot.sleepBy) plan.sleepBy = sleepBy;

  const std::optional<DayPlan>& current = recordOf(data, dayKey).plan;
  if (!current && plan.isEmpty()) return;
  // `modifiedAt` is left out of the comparison; otherwise repeating the same plan would count as a
  // change and refresh its time.
  if (current && current->deepWorkMinutes == plan.deepWorkMinutes && current->training == plan.training &&
      current->sleepBy == plan.sleepBy) {
    return;
  }
  plan.modifiedAt = now;
  std::optional<DayPlan> before = current;  // `current` refers into the map that is changed
  data.updateDay(dayKey, [&](DayRecord& r) { setPlan(r, plan, before); });
}

void setPlan(DayRecord& record, const DayPlan& plan, const std::optional<DayPlan>& current) {
  // `planDay` has already returned in this case, so the check matters to other callers.
  if (plan.isEmpty() && !current) return;
  record.plan = plan;
}

void freezeDay(const std::string& dayKey, AppData& data, const Calendar& calendar) {
  bool training = isTrainingDay(dayKey, data, calendar);
  const Settings& settings = data.settings;
  // Overwrites these three fields and leaves the rest of the record, such as entered minutes or a
  // plan, as it was. Setting `trainingPlanned` also marks the day as frozen for `freezeGoals`.
  data.updateDay(dayKey, [&](DayRecord& r) {
    r.deepWorkGoal = settings.deepWorkGoalMinutes;
    r.trainingPlanned = training;
    r.bedtimeGoal = settings.bedtimeMinutes;
  });
}

void freezeGoals(const std::string& todayKey, AppData& data, const Calendar& calendar) {
  if (!data.settings.startedOn) return;
  std::optional<Date> today = DayKey::date(todayKey, calendar);
  if (!today) return;
  const std::string startedOn = *data.settings.startedOn;
  Date day = *today;
  for (int i = 0; i < 4000; ++i) {
    // Stepping back before the first write is what leaves today unfrozen.
    day = DayKey::adding(-1, day, calendar);
    std::string key = DayKey::key(day, calendar);
    if (key < startedOn) break;
    // A record alone does not stop the walk, since a day may hold only entered minutes. Days older
    // than the first frozen one are not looked at.
    if (auto it = data.days.find(key); it != data.days.end() && it->second.trainingPlanned) break;
    freezeDay(key, data, calendar);
  }
}

}  // namespace Goals
}  // namespace kova
