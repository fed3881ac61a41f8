// How long the paste reader takes: a paste whose first 200 entries are usable host names, once
// as a small paste (about 1 KB more after them) and once as a 50 MB one. The reader stops after
// 200 names, so both should cost about the same.
//
//   BM_ParseSmall/0, BM_ParseLarge/0   the rest of the paste is ASCII host names
//   BM_ParseSmall/1, BM_ParseLarge/1   the rest holds names in another script ("grüße-7.de")
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "core/variro/sites.h"

namespace kova {
namespace {

// The first 200 entries, each a usable host name.
std::string firstEntries() {
  std::string text;
  for (std::size_t i = 0; i < VariroSites::limit; ++i) {
    text += 's';
    text += std::to_string(i);
    text += ".io\n";
  }
  return text;
}

// The paste: the first entries, then more lines until it holds at least `rest` bytes more.
std::string paste(std::size_t rest, bool otherScript) {
  std::string text = firstEntries();
  const std::size_t size = text.size() + rest;
  for (std::size_t i = 0; text.size() < size; ++i) {
    text += otherScript ? "grüße-" : "more-";
    text += std::to_string(i);
    text += ".example.de, ";
    if (i % 8 == 7) text += '\n';
  }
  return text;
}

void parse(benchmark::State& state, std::size_t rest) {
  const std::string text = paste(rest, state.range(0) != 0);
  std::size_t taken = 0;
  for (auto _ : state) {
    auto names = VariroSites::parse(text);
    benchmark::DoNotOptimize(names.data());
    taken = names.size();
  }
  if (taken != VariroSites::limit) state.SkipWithError("the paste did not give 200 names");
  state.counters["pasteBytes"] = static_cast<double>(text.size());
}

void BM_ParseSmall(benchmark::State& state) { parse(state, 1024); }
void BM_ParseLarge(benchmark::State& state) { parse(state, 50u * 1024 * 1024); }
BENCHMARK(BM_ParseSmall)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseLarge)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kova
