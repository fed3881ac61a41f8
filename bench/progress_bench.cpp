// The progress board over the shared large document, at four and eight years: the whole board
// (`metrics` and `focusMetrics`) for each range, beside the decode of the same document, the
// reference its time is read against. The two sizes show how the board grows with the history:
// the ranges up to a year walk a fixed number of days, `max` every day since the first record.
#include <benchmark/benchmark.h>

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

// The board the app shows for one range: its own tiles and the focus and task tiles.
void BM_Board(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  const ProgressRange range = *progressRangeFromRaw(state.range(1));
  const Calendar utc = Calendar::utc();
  std::size_t tiles = 0;
  for (auto _ : state) {
    std::vector<Metric> board = ProgressBoard::metrics(s.document, range, s.now, utc);
    std::vector<Metric> focus = ProgressBoard::focusMetrics(s.document, range, s.now, utc);
    tiles = board.size() + focus.size();
    benchmark::DoNotOptimize(board);
    benchmark::DoNotOptimize(focus);
  }
  state.SetLabel(std::string(label(range)));
  state.counters["tiles"] = static_cast<double>(tiles);
}
BENCHMARK(BM_Board)
    ->ArgsProduct({{4, 8}, {0, 1, 2, 3, 4, 5}})
    ->ArgNames({"years", "range"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
