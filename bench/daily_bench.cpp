// The daily views over the shared large document, each beside `AppData::decode` of the same
// document in the same run: the streaks, the heat map, today's day summary, the coach's
// evidence, the meal totals by day and the focus totals by day. Each runs at four years and at
// eight, so the growth shows: it should be linear in the data, not days × records.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

#include "bench/decode_reference.h"
#include "bench/large_document.h"
#include "core/daily/coach_review.h"
#include "core/daily/focusing.h"
#include "core/daily/goals.h"
#include "core/daily/nutrition.h"
#include "core/daily/streaks.h"
#include "core/model/app_data.h"
#include "core/model/day_key.h"

namespace kova {
namespace {

// The document as the app holds it: read from its text, so that its records lie in memory as
// a read lays them out rather than interleaved as the generator made them.
struct Fixture {
  AppData data;
  std::string text;
  Date now;  // the evening of the last generated day
};

const Fixture& fixture(int64_t years) {
  static std::map<int64_t, Fixture> built;
  auto it = built.find(years);
  if (it == built.end()) {
    const int days = static_cast<int>(years * 365);
    Fixture f{{}, bench::largeDocument(days).encode(), Date(bench::kStart + 86400.0 * (days - 1) + 72000)};
    f.data = AppData::decode(f.text);
    it = built.emplace(years, std::move(f)).first;
  }
  return it->second;
}

const Calendar utc = Calendar::utc();

void BM_Decode(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  bench::timeDecode(state, f.text);
}
BENCHMARK(BM_Decode)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_Streaks(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Goals::streaks(f.data, f.now, utc));
}
BENCHMARK(BM_Streaks)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// What the streaks and the heat map build first.
void BM_DayIndex(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Goals::dayIndex(f.data, f.now, utc));
}
BENCHMARK(BM_DayIndex)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_HeatMap(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Goals::heatMap(f.data, 26, f.now, utc));
}
BENCHMARK(BM_HeatMap)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// What the app shows for today: the status, its two rows, the summary and the habits.
void BM_TodaySummary(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  const std::string today = DayKey::key(f.now, utc);
  for (auto _ : state) {
    DayStatus s = Goals::dayStatus(today, f.data, utc, f.now);
    DayGoals g = Goals::dayGoals(today, f.data, utc);
    benchmark::DoNotOptimize(s.lines());
    benchmark::DoNotOptimize(Goals::daySummary(s.deepWorkMinutes, g.training, g.sleepBy));
    benchmark::DoNotOptimize(Goals::habitDays(today, f.data, f.now, utc));
  }
}
BENCHMARK(BM_TodaySummary)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_GatherEvidence(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Coach::gatherEvidence(f.data, f.now, utc));
}
BENCHMARK(BM_GatherEvidence)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_MealTotalsByDay(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Nutrition::totalsByDay(f.data));
}
BENCHMARK(BM_MealTotalsByDay)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FocusSecondsByDay(benchmark::State& state) {
  const Fixture& f = fixture(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(Focusing::focusSecondsByDay(f.data, f.now));
}
BENCHMARK(BM_FocusSecondsByDay)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
