#include "core/progress/lift_metrics.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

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

std::string repsText(int64_t reps) {
  char text[32] = "\u00D7 ";
  constexpr std::size_t sign = sizeof("\u00D7 ") - 1;
  const std::to_chars_result written = std::to_chars(text + sign, text + sizeof text, reps);
  return std::string(text, written.ptr);
}

// Load texts, each written once for all the tiles: over years the same loads come back in most
// workouts, and in many exercises. A load text reads the definition only for whether its load
// mode is body weight (`Describe::load`), and the weight is keyed by its bits, so that every
// weight has its own text.
class LoadTexts {
 public:
  const std::string& operator()(std::optional<double> weight, const ExerciseDefinition* definition) {
    const Key key{definition != nullptr && definition->loadMode.isBodyweight(), weight.has_value(),
                  weight ? std::bit_cast<uint64_t>(*weight) : 0};
    auto found = texts_.find(key);
    if (found == texts_.end()) found = texts_.emplace(key, Workouts::loadText(weight, definition)).first;
    return found->second;
  }

 private:
  using Key = std::tuple<bool, bool, uint64_t>;  // body weight, has a weight, the weight's bits
  std::map<Key, std::string> texts_;
};

// An entry as the tiles read it: of its best set, only the load and the reps, taken while the
// set is at hand.
struct LiftRef {
  Date date;
  std::optional<double> weight;
  int64_t reps = 0;
  double score = 0;
};

// What one exercise's tile reads of its entries, gathered in entry order.
struct LiftHistory {
  const ExerciseDefinition* definition = nullptr;
  std::vector<LiftRef> inRange;     // the in-range entries, in order
  std::optional<LiftRef> baseline;  // the last entry before the range start
  std::optional<LiftRef> latest;    // the last entry
  const LiftRef* firstInRange() const { return inRange.empty() ? nullptr : &inRange.front(); }

  void add(const LiftRef& entry, std::optional<Date> rangeStart) {
    if (!rangeStart || entry.date >= *rangeStart) {
      inRange.push_back(entry);
    } else {
      baseline = entry;
    }
    latest = entry;
  }
  // Adds an entry earlier than those added so far, in range or before it, when the entries are
  // added from the last back; `inRange` then holds them latest first.
  void addBefore(const LiftRef& entry, bool entryInRange) {
    if (entryInRange) {
      inRange.push_back(entry);
    } else if (!baseline) {
      baseline = entry;
    }
    if (!latest) latest = entry;
  }
};

MetricPoint pointOf(Date date, const LiftRef& entry, const ExerciseDefinition* definition,
                    LoadTexts& loads, const char* note) {
  return {date, entry.score, loads(entry.weight, definition), repsText(entry.reps), note};
}

// The tile of an exercise with at least one entry.
Metric tileOf(std::string_view exerciseID, const LiftHistory& history, std::optional<Date> rangeStart,
             LoadTexts& loads) {
  const ExerciseDefinition* definition = history.definition;
  const LiftRef& latest = *history.latest;
  const LiftRef* baseline = history.baseline ? &*history.baseline : nullptr;
  const LiftRef* firstInRange = history.firstInRange();
  const LiftRef& reference = baseline ? *baseline : firstInRange ? *firstInRange : latest;

  // Worked out here rather than by the change rules: a lift has no "New" and no ratio limit.
  const double progress = reference.score > 0 ? (latest.score / reference.score - 1) * 100 : 0;

  Metric m;
  m.id = "lift." + std::string(exerciseID);
  m.section = exercisesSection;
  m.name = definition ? Describe::sentenceCase(definition->name) : std::string(exerciseID);
  // The set's text (`Workouts::setText`) is its load text, " × " and its reps.
  m.headline = loads(latest.weight, definition);
  m.headlineDetail = repsText(latest.reps);
  m.value = m.headline + " " + m.headlineDetail;
  m.subtitle = "Best set";
  m.change = percentText(progress);
  m.changeAmount = changeText(MetricUnit::strength, reference.score, latest.score).changeAmount;
  m.unit = MetricUnit::strength;
  m.isGood = progress > 0.05;
  m.score = progress;
  m.points.reserve(history.inRange.size() + (baseline ? 1 : 0));
  if (baseline) m.points.push_back(pointOf(*rangeStart, *baseline, definition, loads, "Best set before this period"));
  for (const LiftRef& e : history.inRange) m.points.push_back(pointOf(e.date, e, definition, loads, "Best set"));
  m.baseline = reference.score;
  return m;
}

}  // namespace

std::vector<Metric> liftMetrics(const AppData& data, ProgressRange range, Date now,
                                const Calendar& calendar) {
  const std::optional<Date> start = rangeStartOf(range, now, calendar);

  // The workouts in start order, stably, without copying them. Workouts are mostly kept in that
  // order already; a list in order without a NaN is its own stable sort.
  std::vector<const WorkoutSession*> workouts;
  workouts.reserve(data.sessions.size());
  for (const WorkoutSession& w : data.sessions) workouts.push_back(&w);
  auto earlier = [](const WorkoutSession* a, const WorkoutSession* b) { return a->startedAt < b->startedAt; };
  const bool inOrder =
      std::none_of(workouts.begin(), workouts.end(),
                   [](const WorkoutSession* w) { return std::isnan(w->startedAt.sinceReference); }) &&
      std::is_sorted(workouts.begin(), workouts.end(), earlier);
  if (!inOrder) std::stable_sort(workouts.begin(), workouts.end(), earlier);

  // The workouts, and the exercises of each, are read from the last back: of the entries before the range start a tile
  // reads only the last, so once an exercise has it, its earlier sets are not looked at. Each
  // exercise is looked up in the catalogue once, when first met.
  std::unordered_map<std::string_view, std::size_t> indexOf;
  std::vector<std::pair<std::string_view, LiftHistory>> histories;
  for (auto w = workouts.rbegin(); w != workouts.rend(); ++w) {
    const WorkoutSession* workout = *w;
    const bool inRange = !start || workout->startedAt >= *start;
    for (auto e = workout->exercises.rbegin(); e != workout->exercises.rend(); ++e) {
      const SessionExercise& exercise = *e;
      auto [found, added] = indexOf.try_emplace(exercise.exerciseID, histories.size());
      if (added) {
        histories.emplace_back(exercise.exerciseID, LiftHistory{});
        histories.back().second.definition = ExerciseLibrary::definition(exercise.exerciseID);
      }
      LiftHistory& history = histories[found->second].second;
      if (!inRange && history.baseline) continue;
      std::optional<Workouts::BestSetAt> best =
          Workouts::bestSetAt(exercise, history.definition, data.settings.bodyweight);
      if (!best) continue;
      const SessionSet& set = exercise.sets[best->index];
      history.addBefore({workout->startedAt, set.weight, set.reps, best->estimate}, inRange);
    }
  }
  for (auto& [id, history] : histories) std::reverse(history.inRange.begin(), history.inRange.end());

  // The tiles are made in the order of the exercise ids, then ordered by score.
  std::sort(histories.begin(), histories.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  LoadTexts loads;
  std::vector<Metric> tiles;
  tiles.reserve(histories.size());
  for (const auto& [id, history] : histories) {
    if (history.latest) tiles.push_back(tileOf(id, history, start, loads));
  }
  sortByScore(tiles);
  return tiles;
}

std::optional<Metric> liftMetric(std::string_view exerciseID, const std::vector<LiftEntry>& entries,
                                 std::optional<Date> rangeStart) {
  if (entries.empty()) return std::nullopt;
  LiftHistory history;
  history.definition = ExerciseLibrary::definition(exerciseID);
  for (const LiftEntry& e : entries) history.add({e.date, e.set.weight, e.set.reps, e.score}, rangeStart);
  LoadTexts loads;
  return tileOf(exerciseID, history, rangeStart, loads);
}

}  // namespace kova::ProgressBoard
