/*
 * Turns planned exercises into working items and searches greedily for set counts that fit a time
 * budget. A fit starts every item at its ideal sets, applies one cheapest move after another until
 * the estimate is within budget or no move is left, then spends the remaining time on sets and on
 * dropped exercises. Each trial changes a copy of the item list and estimates it as a whole,
 * because warm-ups and superset rounds depend on the other items. Items point into the caller's
 * exercise library, which must outlive them. Whether the reduction cut anything is decided once,
 * before sets are added back.
 */
#include "core/training/fitting.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <set>
#include <utility>

#include "core/base/numbers.h"
#include "core/training/hashing.h"

namespace kova {
namespace {

// ---- Whole seconds ----

// Sums and products of seconds saturate, so that the absurd set counts a hand-edited document
// may carry give a huge estimate instead of undefined behaviour.
int64_t plus(int64_t a, int64_t b) {
  int64_t r;
  // An addition overflows only when both operands have the same sign, so the sign of b tells which
  // end was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}

int64_t minus(int64_t a, int64_t b) {
  int64_t r;
  // A subtraction overflows only when the signs differ, so a negative b means the result ran past
  // the top.
  if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? INT64_MAX : INT64_MIN;
  return r;
}

int64_t times(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
  return r;
}

constexpr int64_t kSessionOverhead = 120;  // getting started and moving between stations
constexpr int64_t kRepeatWarmup = 70;      // a region already warm
constexpr int64_t kHeavyWarmup = 210;
constexpr int64_t kWarmup = 140;
constexpr int64_t kSupersetSetSeconds = 20;   // switching station within a round
constexpr int64_t kSupersetRestSeconds = 60;  // rest between rounds
// Scores closer than this count as a tie, so rounding noise in the division does not pick the
// move.
constexpr double kTolerance = 0.000000001;

// ---- Working items ----

// One planned exercise as the fitter works on it.
struct FitItem {
  PlannedExercise planned;
  // Not owned: points into the library map given to the planner, so copying items for a trial
  // keeps it valid.
  const ExerciseDefinition* definition = nullptr;
  // Current working sets. They change during the fit while `planned` keeps the ideal and minimum
  // to compare with.
  int sets = 0;
  std::optional<int> group;  // superset group
  // A dropped item stays in the vector, so indices and planned order hold and it can be brought
  // back later.
  bool dropped = false;
};

using Items = std::vector<FitItem>;

// The indices ascend, so neighbours in the result are neighbours in the workout once dropped items
// are skipped.
std::vector<std::size_t> activeIndices(const Items& items) {
  std::vector<std::size_t> active;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!items[i].dropped) active.push_back(i);
  }
  return active;
}

// Order matters: the first loaded compound of a region pays the full warm-up and later ones 70 s.
// A lone heavy compound with 3 sets of 40 s, 60 s set-up and 120 s rest takes 120 + 120 + 60 + 210
// + 240 = 750 s.
int64_t estimateSeconds(const Items& items) {
  int64_t total = kSessionOverhead;
  std::set<MuscleRegion> warmed;
  std::map<int, int64_t> groupSets;  // the most sets among each group's members
  for (const FitItem& item : items) {
    if (item.dropped) continue;
    const ExerciseDefinition& e = *item.definition;
    int64_t sets = item.sets;
    total = plus(total, plus(times(sets, e.secondsPerSet()), e.setupSeconds()));
    if (e.kind == ExerciseKind::compound && !e.loadMode.isBodyweight()) {
      MuscleRegion region = kova::region(e.primary);
      // insert reports false in `second` when the region is already present, which means an
      // earlier compound has warmed it.
      bool warm = !warmed.insert(region).second;
      total = plus(total, warm ? kRepeatWarmup : (e.isHeavy ? kHeavyWarmup : kWarmup));
    }
    // A plain exercise rests between its sets, so n sets have n - 1 rests. A grouped one has its
    // rest counted per round below.
    if (!item.group) {
      if (sets >= 2) total = plus(total, times(e.restSeconds(), sets - 1));
    } else {
      auto [at, fresh] = groupSets.emplace(*item.group, sets);
      if (!fresh) at->second = std::max(at->second, sets);
    }
  }
  // A group runs as many rounds as its longest member has sets. Members with 3 and 4 sets give 4
  // rounds: 4 × 20 + 3 × 60 = 260 s on top of the sets themselves.
  for (const auto& [group, rounds] : groupSets) {
    total = plus(total, times(rounds, kSupersetSetSeconds));
    if (rounds >= 2) total = plus(total, times(rounds - 1, kSupersetRestSeconds));
  }
  return total;
}

// ---- Moves ----

double lossWeight(int priority) {
  // Priority 1 is the most important, and anything below it weighs the same. A higher weight makes
  // a move dearer, so sets of low-priority exercises go first.
  if (priority <= 1) return 10;
  if (priority == 2) return 4;
  if (priority == 3) return 2;
  return 1;
}

// The movement families whose last compound a session keeps until the last resort.
enum class Family { none, lowerBody, press, pull };

Family family(MovementPattern pattern) {
  using P = MovementPattern;
  switch (pattern) {
    case P::squat:
    case P::legPress:
    case P::lunge:
    case P::hinge:
    case P::hipThrust:
      return Family::lowerBody;
    case P::horizontalPress:
    case P::inclinePress:
    case P::verticalPress:
    case P::dip:
      return Family::press;
    case P::verticalPull:
    case P::horizontalRow:
      return Family::pull;
    default:
      return Family::none;
  }
}

Family compoundFamily(const ExerciseDefinition& e) {
  return e.kind == ExerciseKind::compound ? family(e.pattern) : Family::none;
}

// A compound of a family that no other active compound covers.
bool isProtected(const Items& items, const std::vector<std::size_t>& active, std::size_t index) {
  Family own = compoundFamily(*items[index].definition);
  if (own == Family::none) return false;
  for (std::size_t other : active) {
    if (other != index && compoundFamily(*items[other].definition) == own) return false;
  }
  return true;
}

bool contains(const std::vector<Muscle>& muscles, Muscle muscle) {
  return std::find(muscles.begin(), muscles.end(), muscle) != muscles.end();
}

// Two ungrouped isolation exercises whose muscles do not overlap.
bool mayPair(const FitItem& a, const FitItem& b) {
  if (a.group || b.group) return false;
  const ExerciseDefinition& x = *a.definition;
  const ExerciseDefinition& y = *b.definition;
  return x.kind == ExerciseKind::isolation && y.kind == ExerciseKind::isolation &&
         x.primary != y.primary && !contains(x.secondary, y.primary) &&
         !contains(y.secondary, x.primary);
}

// Drops the item; its superset partner goes back to plain sets. True when it had a group.
bool dropItem(Items& items, std::size_t index) {
  std::optional<int> group = items[index].group;
  // The group is copied out first, because the loop also clears it on the dropped item itself.
  if (group) {
    for (FitItem& item : items) {
      if (item.group == group) item.group.reset();
    }
  }
  items[index].dropped = true;
  return group.has_value();
}

// An active item keeps its group only when exactly two active items share it and they are
// neighbours among the active items.
void repairGroups(Items& items) {
  std::vector<std::size_t> active = activeIndices(items);
  std::map<int, std::vector<std::size_t>> positions;  // group → positions in `active`
  for (std::size_t k = 0; k < active.size(); ++k) {
    if (items[active[k]].group) positions[*items[active[k]].group].push_back(k);
  }
  for (const auto& [group, at] : positions) {
    // Positions count active items only, so a dropped exercise between two partners does not
    // separate them, while a restored one does.
    if (at.size() == 2 && at[1] == at[0] + 1) continue;
    for (std::size_t k : at) items[active[k]].group.reset();
  }
}

enum class MoveKind { trim, drop, pair };

struct Move {
  MoveKind kind = MoveKind::trim;
  std::size_t index = 0;  // the item trimmed or dropped, or the second item of a pair
  std::size_t first = 0;  // the first item of a pair
  double score = 0;
};

// The state of one fit: the items, the next superset number and the number of pairs made.
struct Fitter {
  Items items;
  int64_t budget = 0;
  bool allowSupersets = false;
  int nextGroup = 1;
  int pairs = 0;

  // The cheapest move of the first phase that has one; none when no phase has a move.
  std::optional<Move> bestMove() const {
    int64_t current = estimateSeconds(items);
    std::vector<std::size_t> active = activeIndices(items);
    std::optional<Move> best;
    auto consider = [&](Move move, double weight, const Items& trial) {
      int64_t saved = minus(current, estimateSeconds(trial));
      // Requiring at least one second saved makes each applied move shorten the workout, so reduce
      // cannot loop forever. It also rejects pairing two one-set exercises, which have no rest to
      // save and would gain 20 s of switching.
      if (saved < 1) return;
      move.score = weight / static_cast<double>(saved);
      // The lowest score wins, and on a tie the later item, so the start of the workout is kept
      // longer.
      if (!best || move.score < best->score - kTolerance ||
          (std::fabs(move.score - best->score) <= kTolerance && move.index > best->index)) {
        best = move;
      }
    };
    for (int phase = 0; phase < 3 && !best; ++phase) {
      for (std::size_t i : active) {
        const FitItem& item = items[i];
        double weight = lossWeight(item.planned.priority);
        bool mayTrim = phase == 0 ? item.planned.minSets < item.sets : item.sets >= 2;
        if (mayTrim) {
          Items trial = items;
          --trial[i].sets;
          consider(Move{MoveKind::trim, i, i, 0}, weight, trial);
        }
        bool mayDrop = phase < 2 ? active.size() >= 3 && !isProtected(items, active, i)
                                 : active.size() >= 2;
        if (mayDrop) {
          Items trial = items;
          dropItem(trial, i);
          // Dropping 3 sets at priority 2 weighs 4 × 3 × 1.5 = 18 against 4 for trimming one, so
          // it wins only by saving more than 4.5 times as many seconds.
          consider(Move{MoveKind::drop, i, i, 0}, weight * item.sets * 1.5, trial);
        }
      }
      if (phase == 0 && allowSupersets) {
        for (std::size_t k = 1; k < active.size(); ++k) {
          std::size_t a = active[k - 1];
          std::size_t b = active[k];
          if (!mayPair(items[a], items[b])) continue;
          Items trial = items;
          trial[a].group = nextGroup;
          trial[b].group = nextGroup;
          // The later item goes in `index`, which is the one the tie-break compares. Two exercises
          // of 3 sets with 60 s rest go from 240 s of rest to 60 + 120 = 180 s, so the score is
          // 1.5 / 60 = 0.025.
          consider(Move{MoveKind::pair, b, a, 0}, 1.5, trial);
        }
      }
    }
    return best;
  }

  void apply(const Move& move) {
    switch (move.kind) {
      case MoveKind::trim:
        --items[move.index].sets;
        break;
      case MoveKind::pair:
        items[move.first].group = nextGroup;
        items[move.index].group = nextGroup;
        // Numbers are not reused after a pair is broken up, so two pairs cannot share one.
        ++nextGroup;
        ++pairs;
        break;
      case MoveKind::drop:
        if (dropItem(items, move.index)) --pairs;
        break;
    }
  }

  // May stop above the budget, when one exercise with one set is left and no move saves time.
  void reduce() {
    while (estimateSeconds(items) > budget) {
      std::optional<Move> move = bestMove();
      if (!move) return;
      apply(*move);
    }
  }

  // Meaningful only straight after reduce: addSets and restore change sets and items without
  // updating `pairs`.
  bool wasCut() const {
    if (pairs > 0) return true;
    for (const FitItem& item : items) {
      if (item.dropped || item.sets < item.planned.idealSets) return true;
    }
    return false;
  }

  // Gives one set at a time to the first candidate that still fits, until none does. A cut
  // workout only wins back its trimmed sets; an uncut one grows its priority-1 and -2 exercises
  // by one set each, never past 4 sets, and records what it added.
  void addSets(bool cut, std::map<std::string, int>& added) {
    for (;;) {
      std::vector<std::size_t> candidates;
      for (std::size_t i : activeIndices(items)) {
        const PlannedExercise& planned = items[i].planned;
        // Widened to 64 bits before adding one, so an ideal of INT_MAX does not overflow.
        int64_t cap = planned.priority < 3 ? int64_t{planned.idealSets} + 1 : planned.idealSets;
        // In an uncut workout a priority-1 exercise with ideal 3 may reach 4. With ideal 4 the
        // limit of 4 leaves no room, and with ideal 5 it simply stays at 5.
        int64_t room = cut ? planned.idealSets : std::min<int64_t>(4, cap);
        if (items[i].sets < room) candidates.push_back(i);
      }
      // Rebuilt and sorted for each added set, so among equal priorities the exercise with the
      // fewest sets comes first and sets spread evenly. Remaining ties keep workout order.
      std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
        return std::pair(items[a].planned.priority, items[a].sets) <
               std::pair(items[b].planned.priority, items[b].sets);
      });
      bool grown = false;
      for (std::size_t i : candidates) {
        Items trial = items;
        ++trial[i].sets;
        if (estimateSeconds(trial) > budget) continue;
        items = std::move(trial);
        if (!cut) ++added[items[i].planned.exerciseID];
        grown = true;
        break;
      }
      if (!grown) return;
    }
  }

  // Tries each dropped exercise once at its minimum sets, most important first. True when one
  // came back.
  bool restore() {
    std::vector<std::size_t> dropped;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].dropped) dropped.push_back(i);
    }
    std::stable_sort(dropped.begin(), dropped.end(), [&](std::size_t a, std::size_t b) {
      return items[a].planned.priority < items[b].planned.priority;
    });
    bool restored = false;
    for (std::size_t i : dropped) {
      Items trial = items;
      trial[i].dropped = false;
      // The count left from before the drop is overwritten; addSets can raise it towards the ideal
      // afterwards.
      trial[i].sets = trial[i].planned.minSets;
      // Must precede the estimate: an exercise returning between two superset partners splits
      // them, and their plain rests then count again.
      repairGroups(trial);
      if (estimateSeconds(trial) > budget) continue;
      items = std::move(trial);
      restored = true;
    }
    return restored;
  }

  FittedWorkout result(std::map<std::string, int> added) const {
    FittedWorkout out;
    std::set<MuscleRegion> opened;
    std::set<int> groups;
    for (const FitItem& item : items) {
      const std::string& id = item.planned.exerciseID;
      if (item.dropped) {
        out.droppedExerciseIDs.push_back(id);
        continue;
      }
      const ExerciseDefinition& e = *item.definition;
      FittedExercise fitted{id, item.sets, item.group, false};
      // Bodyweight compounds count here, although estimateSeconds charges them no warm-up, so the
      // flag and the full warm-up can fall on different exercises.
      if (e.kind == ExerciseKind::compound) {
        fitted.isFirstForRegion = opened.insert(kova::region(e.primary)).second;
      }
      out.exercises.push_back(std::move(fitted));
      if (item.group) groups.insert(*item.group);
      if (item.sets < item.planned.idealSets) {
        int64_t trimmed = int64_t{item.planned.idealSets} - item.sets;
        out.trimmedSets[id] = static_cast<int>(std::min<int64_t>(trimmed, INT_MAX));
      }
    }
    out.estimatedSeconds = estimateSeconds(items);
    out.addedSets = std::move(added);
    // Counted from the groups that remain rather than from `pairs`, since restore may have split
    // some.
    out.supersetPairs = static_cast<int>(groups.size());
    return out;
  }
};

// Exercises unknown to the library are skipped here, so they do not appear among the dropped ids
// either.
Items itemsOf(const std::vector<PlannedExercise>& planned, const ExerciseMap& library) {
  Items items;
  for (const PlannedExercise& p : planned) {
    auto found = library.find(p.exerciseID);
    if (found == library.end()) continue;
    items.push_back(FitItem{p, &found->second, p.idealSets, std::nullopt, false});
  }
  return items;
}

}  // namespace

// ---- Records ----

int64_t FittedWorkout::estimatedMinutes() const {
  double minutes = roundHalfAway(static_cast<double>(estimatedSeconds) / 60.0);
  return clampToInt64(minutes, INT64_MIN, INT64_MAX);
}

int64_t FittedWorkout::totalSets() const {
  int64_t total = 0;
  // Added in 64 bits, so several large int counts do not overflow the sum.
  for (const FittedExercise& e : exercises) total += e.sets;
  return total;
}

FittedExercise FittedExercise::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  FittedExercise e;
  e.exerciseID = o.get<std::string>("exerciseID");
  e.sets = o.get<int>("sets");
  e.supersetGroup = o.getOptional<int>("supersetGroup");
  e.isFirstForRegion = o.get<bool>("isFirstForRegion");
  return e;
}

void FittedExercise::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("exerciseID", exerciseID);
  w.field("sets", sets);
  w.optionalField("supersetGroup", supersetGroup);
  w.field("isFirstForRegion", isFirstForRegion);
  w.endObject();
}

// The estimate and the pair count are taken as stored, not recomputed from the exercises.
FittedWorkout FittedWorkout::fromJSON(const json::Value& v) {
  json::Object o = v.object();
  FittedWorkout f;
  f.exercises = o.get<std::vector<FittedExercise>>("exercises");
  f.estimatedSeconds = o.get<int64_t>("estimatedSeconds");
  f.droppedExerciseIDs = o.get<std::vector<std::string>>("droppedExerciseIDs");
  f.trimmedSets = o.get<std::map<std::string, int>>("trimmedSets");
  f.addedSets = o.get<std::map<std::string, int>>("addedSets");
  f.supersetPairs = o.get<int>("supersetPairs");
  return f;
}

void FittedWorkout::writeJSON(json::Writer& w) const {
  w.beginObject();
  w.field("exercises", exercises);
  w.field("estimatedSeconds", estimatedSeconds);
  w.field("droppedExerciseIDs", droppedExerciseIDs);
  w.field("trimmedSets", trimmedSets);
  w.field("addedSets", addedSets);
  w.field("supersetPairs", supersetPairs);
  w.endObject();
}

// ---- Planner ----

namespace Planner {

FittedWorkout fit(const WorkoutPlan& workout, int minutes, bool allowSupersets,
                  const ExerciseMap& library) {
  Fitter fitter;
  fitter.items = itemsOf(workout.exercises, library);
  // Widened before multiplying, so a huge minute count cannot overflow int. 5 minutes count as 10
  // and give 600 s.
  fitter.budget = int64_t{std::max(minutes, 10)} * 60;
  fitter.allowSupersets = allowSupersets;

  fitter.reduce();
  // Fixed for both addSets calls, so a cut workout that has won back its sets is not then grown
  // past its ideal.
  bool cut = fitter.wasCut();
  std::map<std::string, int> added;
  fitter.addSets(cut, added);
  // Restored exercises come back at minimum sets, so a second pass may raise them. An uncut
  // workout has nothing dropped and skips it.
  if (fitter.restore()) fitter.addSets(cut, added);
  return fitter.result(std::move(added));
}

// Groups are taken as given, without repairGroups: a group number held by a single exercise is
// still charged by rounds.
int64_t estimate(const std::vector<FittedExercise>& exercises, const ExerciseMap& library) {
  Items items;
  for (const FittedExercise& fitted : exercises) {
    auto found = library.find(fitted.exerciseID);
    if (found == library.end()) continue;
    // Only the sets and the group count for the estimate; the planned values are placeholders.
    PlannedExercise planned{fitted.exerciseID, fitted.sets, 1, 2};
    items.push_back(FitItem{planned, &found->second, fitted.sets, fitted.supersetGroup, false});
  }
  return estimateSeconds(items);
}

MuscleSets weeklySets(const Program& program, int minutes, bool allowSupersets,
                      const ExerciseMap& library) {
  MuscleSets sets;
  for (const WorkoutPlan& workout : program.workouts) {
    // The loop binds to a member of the temporary result, which keeps the whole result alive until
    // the loop ends. Going through an accessor that returns a reference would lose that before
    // C++23.
    for (const FittedExercise& fitted : fit(workout, minutes, allowSupersets, library).exercises) {
      auto found = library.find(fitted.exerciseID);
      // fit keeps only exercises found in the same library; the check guards the dereference.
      if (found != library.end()) VolumeLedger::add(sets, found->second, fitted.sets);
    }
  }
  return sets;
}

}  // namespace Planner
}  // namespace kova

// Uses the same fields as the defaulted equality, so equal exercises hash equally. A new field
// belongs here too, or values differing only in it will collide.
std::size_t std::hash<kova::FittedExercise>::operator()(const kova::FittedExercise& exercise) const noexcept {
  std::size_t seed = std::hash<std::string>{}(exercise.exerciseID);
  seed = kova::hashMix(seed, std::hash<int>{}(exercise.sets));
  seed = kova::hashMix(seed, kova::hashOptional(exercise.supersetGroup));
  return kova::hashMix(seed, std::hash<bool>{}(exercise.isFirstForRegion));
}

std::size_t std::hash<kova::FittedWorkout>::operator()(const kova::FittedWorkout& workout) const noexcept {
  std::size_t seed = kova::hashList(workout.exercises);
  seed = kova::hashMix(seed, std::hash<int64_t>{}(workout.estimatedSeconds));
  seed = kova::hashMix(seed, kova::hashList(workout.droppedExerciseIDs));
  seed = kova::hashMix(seed, kova::hashMap(workout.trimmedSets));
  seed = kova::hashMix(seed, kova::hashMap(workout.addedSets));
  return kova::hashMix(seed, std::hash<int>{}(workout.supersetPairs));
}
