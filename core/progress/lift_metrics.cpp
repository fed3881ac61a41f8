#include "core/progress/lift_metrics.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/model/describe.h"
#include "core/progress/board_order.h"
#include "core/progress/board_text.h"
#include "core/progress/sections.h"
#include "core/training/exercise_library.h"
#include "core/workouts/session_summary.h"
#include "core/workouts/set_logging.h"

namespace kova::ProgressBoard {
namespace {

constexpr double daySeconds = 86400;

std::optional<Date> rangeStartOf(ProgressRange range, Date now, const Calendar& calendar) {
  std::optional<int> d = days(range);
  if (!d) return std::nullopt;
  const Date today = calendar.startOfDay(now);
  const long long back = -(static_cast<long long>(*d) - 1);
  if (std::optional<Date> start = calendar.addingDays(today, back)) return *start;
  return today + static_cast<double>(back) * daySeconds;
}

std::string repsText(const SessionSet& set) { return "\u00D7 " + std::to_string(set.reps); }

// Load texts of one exercise, each written once: over years the same loads come back in most
// workouts.
class LoadTexts {
 public:
  explicit LoadTexts(const ExerciseDefinition* definition) : definition_(definition) {}
  const std::string& operator()(std::optional<double> weight) {
    auto found = texts_.find(weight);
    if (found == texts_.end()) found = texts_.emplace(weight, Workouts::loadText(weight, definition_)).first;
    return found->second;
  }

 private:
  const ExerciseDefinition* definition_;
  std::map<std::optional<double>, std::string> texts_;
};

MetricPoint pointOf(Date date, const LiftEntry& entry, LoadTexts& loads, const char* note) {
  return {date, entry.score, loads(entry.set.weight), repsText(entry.set), note};
}

}  // namespace

std::vector<Metric> liftMetrics(const AppData& data, ProgressRange range, Date now,
                                const Calendar& calendar) {
  const std::optional<Date> start = rangeStartOf(range, now, calendar);

  // The workouts in start order, stably, without copying them.
  std::vector<const WorkoutSession*> workouts;
  workouts.reserve(data.sessions.size());
  for (const WorkoutSession& w : data.sessions) workouts.push_back(&w);
  std::stable_sort(workouts.begin(), workouts.end(),
                   [](const WorkoutSession* a, const WorkoutSession* b) {
                     return a->startedAt < b->startedAt;
                   });

  std::map<std::string, std::vector<LiftEntry>, std::less<>> entries;
  for (const WorkoutSession* workout : workouts) {
    for (const SessionExercise& exercise : workout->exercises) {
      std::optional<Workouts::BestSet> best =
          Workouts::bestSet(exercise, data.settings.bodyweight);
      if (!best) continue;
      auto found = entries.find(exercise.exerciseID);
      if (found == entries.end()) found = entries.emplace(exercise.exerciseID, std::vector<LiftEntry>{}).first;
      found->second.push_back({workout->startedAt, std::move(best->set), best->estimate});
    }
  }

  std::vector<Metric> tiles;
  tiles.reserve(entries.size());
  for (const auto& [id, list] : entries) {
    if (std::optional<Metric> tile = liftMetric(id, list, start)) tiles.push_back(std::move(*tile));
  }
  sortByScore(tiles);
  return tiles;
}

std::optional<Metric> liftMetric(std::string_view exerciseID, const std::vector<LiftEntry>& entries,
                                 std::optional<Date> rangeStart) {
  if (entries.empty()) return std::nullopt;
  const ExerciseDefinition* definition = ExerciseLibrary::definition(exerciseID);

  auto inRange = [&rangeStart](const LiftEntry& e) { return !rangeStart || e.date >= *rangeStart; };
  const LiftEntry* baseline = nullptr;
  const LiftEntry* firstInRange = nullptr;
  for (const LiftEntry& e : entries) {
    if (inRange(e)) {
      if (!firstInRange) firstInRange = &e;
    } else {
      baseline = &e;
    }
  }
  const LiftEntry& latest = entries.back();
  const LiftEntry& reference = baseline ? *baseline : firstInRange ? *firstInRange : latest;

  // Worked out here rather than by the change rules: a lift has no "New" and no ratio limit.
  const double progress = reference.score > 0 ? (latest.score / reference.score - 1) * 100 : 0;

  Metric m;
  m.id = "lift." + std::string(exerciseID);
  m.section = exercisesSection;
  m.name = definition ? Describe::sentenceCase(definition->name) : std::string(exerciseID);
  m.value = Workouts::setText(latest.set.weight, latest.set.reps, definition);
  m.headline = Workouts::loadText(latest.set.weight, definition);
  m.headlineDetail = repsText(latest.set);
  m.subtitle = "Best set";
  m.change = percentText(progress);
  m.changeAmount = changeText(MetricUnit::strength, reference.score, latest.score).changeAmount;
  m.unit = MetricUnit::strength;
  m.isGood = progress > 0.05;
  m.score = progress;
  LoadTexts loads(definition);
  if (baseline) m.points.push_back(pointOf(*rangeStart, *baseline, loads, "Best set before this period"));
  for (const LiftEntry& e : entries) {
    if (inRange(e)) m.points.push_back(pointOf(e.date, e, loads, "Best set"));
  }
  m.baseline = reference.score;
  return m;
}

}  // namespace kova::ProgressBoard
