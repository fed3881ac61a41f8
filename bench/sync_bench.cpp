// The three-way merge of the large document (bench/large_document.h): the base is that document
// at the current version, local and the server's copy are two different sets of edits of it, as a
// device and the server hold them after some days apart. The reference is reading the three
// copies' texts (`AppData::decode`), what any merge that starts from stored copies pays anyway.
// The early returns (equal copies, one side alone changed) are measured too.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bench/large_document.h"
#include "core/model/app_data.h"
#include "core/model/tombstone.h"
#include "core/sync/document_merge.h"

namespace kova {
namespace {

using bench::Draw;
using bench::kDays;
using bench::kStart;

// After the last day of the document: every edit is stamped later than the base's records.
constexpr double kEdits = kStart + 86400.0 * kDays;

// A new id of one side, unlike any of the document's.
std::string newID(char side, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%07d", side, n);
  return buf;
}

// The base with one side's edits: records edited with a later stamp, added and deleted with a
// tombstone in tasks, focus sessions and meals; days with a changed field or a new plan; a
// setting, a favourite, a workout, a block list and log entries.
AppData edited(const AppData& base, uint64_t seed, char side) {
  Draw draw;
  draw.state = seed;
  AppData d = base;
  int n = 0;
  const double stamp = kEdits + (side == 'a' ? 100 : 200);
  auto pick = [&](std::size_t size) { return static_cast<std::size_t>(draw.below(static_cast<int>(size))); };

  for (int i = 0; i < 40; ++i) {
    DayTask& task = d.tasks[pick(d.tasks.size())];
    task.title += " (revised)";
    task.modifiedAt = Date(stamp + i);
  }
  for (int i = 0; i < 20; ++i) {
    DayTask task = d.tasks[pick(d.tasks.size())];
    task.id = newID(side, n++);
    task.modifiedAt = Date(stamp + i);
    d.tasks.push_back(task);
  }
  for (int i = 0; i < 10; ++i) {
    const std::size_t at = pick(d.tasks.size());
    d.deleted.insert_or_assign(Tombstone::task(d.tasks[at].id), Date(stamp + i));
    d.tasks.erase(d.tasks.begin() + static_cast<std::ptrdiff_t>(at));
  }
  for (int i = 0; i < 20; ++i) {
    FocusSession& focus = d.focusSessions[pick(d.focusSessions.size())];
    focus.note = "Added later";
    focus.modifiedAt = Date(stamp + i);
  }
  for (int i = 0; i < 5; ++i) {
    const std::size_t at = pick(d.focusSessions.size());
    d.deleted.insert_or_assign(Tombstone::focus(d.focusSessions[at].id), Date(stamp + i));
    d.focusSessions.erase(d.focusSessions.begin() + static_cast<std::ptrdiff_t>(at));
  }
  for (int i = 0; i < 20; ++i) {
    Meal& meal = d.meals[pick(d.meals.size())];
    meal.calories += 50;
    meal.modifiedAt = Date(stamp + i);
  }
  for (int i = 0; i < 20; ++i) {
    Meal meal = d.meals[pick(d.meals.size())];
    meal.id = newID(side, n++);
    meal.modifiedAt = Date(stamp + i);
    d.meals.push_back(meal);
  }
  for (int i = 0; i < 10; ++i) {
    const std::size_t at = pick(d.meals.size());
    d.deleted.insert_or_assign(Tombstone::meal(d.meals[at].id), Date(stamp + i));
    d.meals.erase(d.meals.begin() + static_cast<std::ptrdiff_t>(at));
  }
  d.favoriteMeals.front().name += " (large)";
  d.favoriteMeals.front().modifiedAt = Date(stamp);

  for (int i = 0; i < 30; ++i) {
    auto day = d.days.begin();
    std::advance(day, static_cast<std::ptrdiff_t>(pick(d.days.size())));
    if (side == 'a') {
      day->second.bodyWeight = 80 + i / 10.0;
    } else {
      day->second.cards = 250 + i;
    }
    if (i % 6 == 0) day->second.plan = DayPlan{90, false, 1350, Date(stamp + i)};
  }
  if (side == 'a') {
    d.settings.calorieTarget = 2400;
  } else {
    d.settings.bedtimeMinutes = 1350;
  }

  WorkoutSession& session = d.sessions[pick(d.sessions.size())];
  session.name = "Full Body A (short)";
  WorkoutSession added = d.sessions.back();
  added.id = bench::uuid(side == 'a' ? 900001 : 900002);
  added.startedAt = Date(stamp);
  added.finishedAt = Date(stamp + 3600);
  d.sessions.push_back(added);

  BlockList list = d.variro.lists.front();
  list.id = newID(side, n++);
  list.name = "Games";
  list.modifiedAt = Date(stamp);
  d.variro.lists.push_back(list);
  for (int i = 0; i < 3; ++i) {
    d.claudeLog.push_back(ClaudeChange{newID(side, n++), Date(stamp + i), "Added a task", true});
  }
  return d;
}

struct Copies {
  AppData base, local, server;
  std::string baseText, localText, serverText;
};

const Copies& copies() {
  static const Copies c = [] {
    Copies made;
    made.base = bench::largeDocument();
    made.base.migrate();  // the base is a copy the merge wrote: at the current version
    made.local = edited(made.base, 11, 'a');
    made.server = edited(made.base, 29, 'b');
    made.baseText = made.base.encode();
    made.localText = made.local.encode();
    made.serverText = made.server.encode();
    return made;
  }();
  return c;
}

// Reference: the three copies read from their texts.
void BM_DecodeThreeCopies(benchmark::State& state) {
  const Copies& c = copies();
  std::optional<AppData> base, local, server;
  for (auto _ : state) {
    state.PauseTiming();
    base.reset();  // releasing the previous documents is not part of reading
    local.reset();
    server.reset();
    state.ResumeTiming();
    base = AppData::decode(c.baseText);
    local = AppData::decode(c.localText);
    server = AppData::decode(c.serverText);
    benchmark::DoNotOptimize(base);
    benchmark::DoNotOptimize(local);
    benchmark::DoNotOptimize(server);
  }
}
BENCHMARK(BM_DecodeThreeCopies)->Unit(benchmark::kMillisecond);

// One merge of base, local and server, as `merge(copies)` picks them.
template <class Pick>
void runMerge(benchmark::State& state, Pick&& pick) {
  const Copies& c = copies();
  const auto [base, local, server] = pick(c);
  std::optional<AppData> merged;
  for (auto _ : state) {
    state.PauseTiming();
    merged.reset();  // releasing the previous result is not part of merging
    state.ResumeTiming();
    merged = Sync::merge(base, *local, *server);
    benchmark::DoNotOptimize(merged);
  }
}

struct Three {
  const AppData* base;
  const AppData* local;
  const AppData* server;
};

void BM_SyncMerge(benchmark::State& state) {
  const Copies& c = copies();
  const AppData merged = Sync::merge(&c.base, c.local, c.server);
  if (merged == c.local || merged == c.server) state.SkipWithError("the edits did not need a merge");
  runMerge(state, [](const Copies& c) { return Three{&c.base, &c.local, &c.server}; });
}
BENCHMARK(BM_SyncMerge)->Unit(benchmark::kMillisecond);

void BM_SyncMergeFirstSync(benchmark::State& state) {
  runMerge(state, [](const Copies& c) { return Three{nullptr, &c.local, &c.server}; });
}
BENCHMARK(BM_SyncMergeFirstSync)->Unit(benchmark::kMillisecond);

// Early returns: the copies are equal; only this device changed; only the server changed.
void BM_SyncMergeEqualCopies(benchmark::State& state) {
  runMerge(state, [](const Copies& c) { return Three{&c.base, &c.local, &c.local}; });
}
BENCHMARK(BM_SyncMergeEqualCopies)->Unit(benchmark::kMillisecond);

void BM_SyncMergeOnlyLocalChanged(benchmark::State& state) {
  runMerge(state, [](const Copies& c) { return Three{&c.base, &c.local, &c.base}; });
}
BENCHMARK(BM_SyncMergeOnlyLocalChanged)->Unit(benchmark::kMillisecond);

void BM_SyncMergeOnlyServerChanged(benchmark::State& state) {
  runMerge(state, [](const Copies& c) { return Three{&c.base, &c.base, &c.server}; });
}
BENCHMARK(BM_SyncMergeOnlyServerChanged)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
