// Reading, migrating and writing a large document: four years of days, workouts, tasks, focus
// sessions and meals. Two references run on the same text: simdjson's raw DOM parse (what any
// typed reader built on it can at best approach) and nlohmann's parse and dump.
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bench/decode_reference.h"
#include "bench/large_document.h"
#include "core/base/json.h"
#include "core/model/app_data.h"

namespace kova {
namespace {

using bench::largeDocument;
using bench::sizedDocument;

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

using Clock = std::chrono::steady_clock;

// simdjson's DOM parse of one text into a reused parser, the reference that the decode benches
// time beside their own work in the same loop.
class DOMReference {
 public:
  explicit DOMReference(const std::string& text) : padded_(text) {}
  // Parses the text once; its time.
  Clock::duration parse(benchmark::State& state) {
    const Clock::time_point start = Clock::now();
    simdjson::dom::element root;
    if (parser_.parse(padded_).get(root)) state.SkipWithError("simdjson could not parse the text");
    benchmark::DoNotOptimize(root);
    return Clock::now() - start;
  }

 private:
  const simdjson::padded_string padded_;
  simdjson::dom::parser parser_;
};

double perIteration(const benchmark::State& state, Clock::duration total) {
  return std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
}

double over(Clock::duration a, Clock::duration b) {
  return static_cast<double>(a.count()) / static_cast<double>(b.count());
}

// The same read at four and eight years (the argument), and beside it, in the same loop,
// simdjson's DOM parse of the same text: "xDOM" is the decode's time over the parse's, a ratio
// that the machine's load moves far less than either time.
void BM_AppDataDecodeVsDOM(benchmark::State& state) {
  const bench::SizedDocument& sized = sizedDocument(state.range(0));
  DOMReference dom(sized.text);
  std::optional<AppData> d;
  Clock::duration decoding{}, parsing{};
  for (auto _ : state) {
    d.reset();
    parsing += dom.parse(state);
    Clock::time_point t1 = Clock::now();
    d = AppData::decode(sized.text);
    benchmark::DoNotOptimize(d);
    decoding += Clock::now() - t1;
  }
  state.counters["xDOM"] = over(decoding, parsing);
  state.counters["decode_ms"] = perIteration(state, decoding);
  state.counters["dom_ms"] = perIteration(state, parsing);
  state.counters["MB"] = static_cast<double>(sized.text.size()) / 1e6;
}
BENCHMARK(BM_AppDataDecodeVsDOM)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// The same decode in its two steps, each beside simdjson's DOM parse of the same text in the same
// loop: "parse_xDOM" is json::Document::parse (the text read in place where its string has room
// for the padding, "spare_bytes" past its end here), "read_xDOM" the typed reading of the parsed
// document into an AppData, and "free_ms" the release of the AppData, which the decode's own
// figures leave out.
void BM_AppDataDecodeSteps(benchmark::State& state) {
  const bench::SizedDocument& sized = sizedDocument(state.range(0));
  DOMReference dom(sized.text);
  std::optional<AppData> d;
  Clock::duration parsing{}, domParsing{}, reading{}, freeing{};
  for (auto _ : state) {
    Clock::time_point t0 = Clock::now();
    d.reset();
    freeing += Clock::now() - t0;
    domParsing += dom.parse(state);
    Clock::time_point t1 = Clock::now();
    json::Document doc = json::Document::parse(sized.text);
    Clock::time_point t2 = Clock::now();
    d.emplace(doc.root().as<AppData>());
    benchmark::DoNotOptimize(d);
    parsing += t2 - t1;
    reading += Clock::now() - t2;
  }
  state.counters["parse_xDOM"] = over(parsing, domParsing);
  state.counters["read_xDOM"] = over(reading, domParsing);
  state.counters["dom_ms"] = perIteration(state, domParsing);
  state.counters["free_ms"] = perIteration(state, freeing);
  state.counters["spare_bytes"] = static_cast<double>(sized.text.capacity() - sized.text.size());
}
BENCHMARK(BM_AppDataDecodeSteps)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Writing the document of four and eight years (the argument).
void BM_AppDataEncodeSized(benchmark::State& state) {
  const bench::SizedDocument& sized = sizedDocument(state.range(0));
  for (auto _ : state) {
    std::string t = sized.document.encode();
    benchmark::DoNotOptimize(t);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(sized.text.size()));
  state.counters["MB"] = static_cast<double>(sized.text.size()) / 1e6;
}
BENCHMARK(BM_AppDataEncodeSized)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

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
