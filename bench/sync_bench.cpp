// The three-way merge of the large document (bench/large_document.h), at four and eight years:
// the base is that document at the current version, local and the server's copy are two
// different sets of edits of it, as a device and the server hold them after some days apart.
// The reference is reading a copy's text (`AppData::decode`), what any merge that starts from
// stored copies pays anyway: `BM_SyncMerge` times one merge and one decode of local's text in
// turns, so both meet the machine as it is at the same moment, and reports the ratio of their
// medians. Goals: under three decodes, and eight years at most 2.2 times four years. The early
// returns (equal copies, one side alone changed) are measured too.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/large_document.h"
#include "core/model/app_data.h"
#include "core/model/tombstone.h"
#include "core/sync/document_merge.h"

namespace kova {
namespace {

using bench::Draw;
using bench::kStart;

// A new id of one side, unlike any of the document's.
std::string newID(char side, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%07d", side, n);
  return buf;
}

// The base with one side's edits: records edited with a later stamp, added and deleted with a
// tombstone in tasks, focus sessions and meals; days with a changed field or a new plan; a
// setting, a favourite, a workout, a block list and log entries. `edits` lies after the last day
// of the document: every edit is stamped later than the base's records.
AppData edited(const AppData& base, uint64_t seed, char side, double edits) {
  Draw draw;
  draw.state = seed;
  AppData d = base;
  int n = 0;
  const double stamp = edits + (side == 'a' ? 100 : 200);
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

// The copies of the document of `years` years (four unless told).
const Copies& copies(int64_t years = 4) {
  static std::map<int64_t, Copies> made;
  auto found = made.find(years);
  if (found == made.end()) {
    const int days = static_cast<int>(years) * 365;
    const double edits = kStart + 86400.0 * days;
    Copies c;
    c.base = bench::largeDocument(days);
    c.base.migrate();  // the base is a copy the merge wrote: at the current version
    c.local = edited(c.base, 11, 'a', edits);
    c.server = edited(c.base, 29, 'b', edits);
    c.baseText = c.base.encode();
    c.localText = c.local.encode();
    c.serverText = c.server.encode();
    found = made.emplace(years, std::move(c)).first;
  }
  return found->second;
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

// The merge of base, local and server beside one decode of local's text, in turns: the time is
// the merge's; "decode_ms" is the median decode and "ratio" the median merge over it.
void BM_SyncMerge(benchmark::State& state) {
  const Copies& c = copies(state.range(0));
  if (const AppData merged = Sync::merge(&c.base, c.local, c.server); merged == c.local || merged == c.server) {
    state.SkipWithError("the edits did not need a merge");
    return;
  }
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
  };
  std::vector<double> merges, decodes;
  std::optional<AppData> merged, decoded;
  for (auto _ : state) {
    merged.reset();  // releasing the previous documents is not part of either
    decoded.reset();
    const Clock::time_point start = Clock::now();
    merged = Sync::merge(&c.base, c.local, c.server);
    benchmark::DoNotOptimize(merged);
    const Clock::time_point between = Clock::now();
    decoded = AppData::decode(c.localText);
    benchmark::DoNotOptimize(decoded);
    const Clock::time_point end = Clock::now();
    merges.push_back(seconds(start, between));
    decodes.push_back(seconds(between, end));
    state.SetIterationTime(merges.back());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  const double decode = median(decodes);
  state.counters["decode_ms"] = 1000 * decode;
  state.counters["ratio"] = median(merges) / decode;
}
BENCHMARK(BM_SyncMerge)->Arg(4)->Arg(8)->ArgName("years")->Unit(benchmark::kMillisecond)->UseManualTime();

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
