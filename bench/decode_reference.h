// The reference every document bench is measured against: reading a document's text with
// `AppData::decode`, timed the same way in each bench so that their ratios compare.
#pragma once

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "core/model/app_data.h"

namespace kova::bench {

// Runs the benchmark loop over `AppData::decode(text)`. Releasing the previous document is
// paused out of the timing: it is not part of reading.
inline void timeDecode(benchmark::State& state, const std::string& text) {
  std::optional<AppData> d;
  for (auto _ : state) {
    state.PauseTiming();
    d.reset();
    state.ResumeTiming();
    d = AppData::decode(text);
    benchmark::DoNotOptimize(d);
  }
}

}  // namespace kova::bench
