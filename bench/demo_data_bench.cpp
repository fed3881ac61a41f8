// Building the sample document, beside reading the text it writes: the decode of the same
// sample is the reference its time is read against. A quarter and a whole year show how the
// build grows with the span (every training day prescribes its workout from the history before
// it).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>

#include "bench/decode_reference.h"
#include "core/base/calendar.h"
#include "core/model/app_data.h"
#include "core/progress/demo_data.h"

namespace kova {
namespace {

AppData sample(int64_t days) {
  const Calendar utc = Calendar::utc();
  const Date now = *utc.date(2026, 3, 7, 20, 0);
  return DemoData::sampleData(now, utc, days, 120, true, true, 100, true, true);
}

void BM_SampleData(benchmark::State& state) {
  const int64_t days = state.range(0);
  std::optional<AppData> d;
  for (auto _ : state) {
    state.PauseTiming();
    d.reset();  // releasing the previous document is not part of the build
    state.ResumeTiming();
    d = sample(days);
    benchmark::DoNotOptimize(d);
  }
  state.counters["sessions"] = static_cast<double>(d->sessions.size());
  state.counters["MB"] = static_cast<double>(d->encode().size()) / 1e6;
}
BENCHMARK(BM_SampleData)->Arg(90)->Arg(365)->ArgName("days")->Unit(benchmark::kMillisecond);

void BM_SampleDecode(benchmark::State& state) {
  const AppData built = sample(state.range(0));
  const std::string text = built.encode();
  if (AppData::decode(text) != built) state.SkipWithError("the text does not read back as the sample");
  bench::timeDecode(state, text);
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_SampleDecode)->Arg(90)->Arg(365)->ArgName("days")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
