// Reading, migrating and writing a large document: four years of days, workouts, tasks, focus
// sessions and meals. Two references run on the same text: simdjson's raw DOM parse (what any
// typed reader built on it can at best approach) and nlohmann's parse and dump.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bench/decode_reference.h"
#include "bench/large_document.h"
#include "core/model/app_data.h"

namespace kova {
namespace {

using bench::largeDocument;

const AppData& document() {
  static const AppData d = largeDocument();
  return d;
}

const std::string& text() {
  static const std::string t = document().encode();
  return t;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text().size()));
  state.counters["MB"] = static_cast<double>(text().size()) / 1e6;
}

void BM_AppDataDecode(benchmark::State& state) {
  const std::string& t = text();
  if (AppData::decode(t) != document()) state.SkipWithError("the text does not read back as the document");
  bench::timeDecode(state, t);
  setBytes(state);
}
BENCHMARK(BM_AppDataDecode)->Unit(benchmark::kMillisecond);

void BM_AppDataMigrate(benchmark::State& state) {
  const AppData& pristine = document();
  std::optional<AppData> d;
  for (auto _ : state) {
    state.PauseTiming();
    d = pristine;  // the copy and the old document's release are not measured
    state.ResumeTiming();
    benchmark::DoNotOptimize(d->migrate());
  }
}
BENCHMARK(BM_AppDataMigrate)->Unit(benchmark::kMillisecond);

void BM_AppDataEncode(benchmark::State& state) {
  const AppData& d = document();
  for (auto _ : state) {
    std::string t = d.encode();
    benchmark::DoNotOptimize(t);
  }
  setBytes(state);
}
BENCHMARK(BM_AppDataEncode)->Unit(benchmark::kMillisecond);

// Reference: simdjson's DOM parse of the same text into a reused parser, nothing read from it.
void BM_SimdjsonDOMParse(benchmark::State& state) {
  const simdjson::padded_string padded(text());
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) state.SkipWithError("simdjson could not parse the text");
    benchmark::DoNotOptimize(root);
  }
  setBytes(state);
}
BENCHMARK(BM_SimdjsonDOMParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State& state) {
  const std::string& t = text();
  for (auto _ : state) {
    nlohmann::json tree = nlohmann::json::parse(t);
    benchmark::DoNotOptimize(tree);
  }
  setBytes(state);
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannDump(benchmark::State& state) {
  const nlohmann::json tree = nlohmann::json::parse(text());
  for (auto _ : state) {
    std::string t = tree.dump();
    benchmark::DoNotOptimize(t);
  }
  setBytes(state);
}
BENCHMARK(BM_NlohmannDump)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
