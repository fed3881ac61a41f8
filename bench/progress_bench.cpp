// The progress board over the shared large document, at four and eight years: the whole board
// (`metrics` and `focusMetrics`) for each range, beside the decode of the same document, the
// reference its time is read against. Each board reports its time as a share of one decode
// timed in the same run ("per_decode"), so that the figure holds however loaded the machine is.
// The two sizes show how the board grows with the history: the ranges up to a year read a fixed
// number of days, `max` every day since the first record.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/decode_reference.h"
#include "bench/large_document.h"
#include "core/base/calendar.h"
#include "core/model/app_data.h"
#include "core/progress/board.h"
#include "core/progress/focus_metrics.h"
#include "core/progress/progress_range.h"

namespace kova {
namespace {

using Sized = bench::SizedDocument;

const Sized& sized(int64_t years) { return bench::sizedDocument(years); }

void BM_Decode(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  bench::timeDecode(state, s.text);
  state.counters["days"] = static_cast<double>(s.document.days.size());
}
BENCHMARK(BM_Decode)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The median time of one `AppData::decode` of the text, seconds, over a few runs.
double decodeSeconds(const std::string& text) {
  constexpr int runs = 5;
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const Clock::time_point start = Clock::now();
    AppData d = AppData::decode(text);
    times.push_back(secondsSince(start));
    benchmark::DoNotOptimize(d);
  }
  return median(std::move(times));
}

// The board the app shows for one range: its own tiles and the focus and task tiles.
void BM_Board(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  const ProgressRange range = *progressRangeFromRaw(state.range(1));
  const Calendar utc = Calendar::utc();
  const double decode = decodeSeconds(s.text);
  std::size_t tiles = 0;
  std::vector<double> times;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    std::vector<Metric> board = ProgressBoard::metrics(s.document, range, s.now, utc);
    std::vector<Metric> focus = ProgressBoard::focusMetrics(s.document, range, s.now, utc);
    times.push_back(secondsSince(start));
    tiles = board.size() + focus.size();
    benchmark::DoNotOptimize(board);
    benchmark::DoNotOptimize(focus);
  }
  state.SetLabel(std::string(label(range)));
  state.counters["tiles"] = static_cast<double>(tiles);
  state.counters["decode_ms"] = decode * 1e3;
  state.counters["per_decode"] = median(std::move(times)) / decode;
}
BENCHMARK(BM_Board)
    ->ArgsProduct({{4, 8}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"years", "range"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
