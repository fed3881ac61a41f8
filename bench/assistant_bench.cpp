// Turning an assistant's tool call into a change: the project's JSON reader over the call's
// arguments text, then the tool-call parser over the parsed object. Two typical calls: a
// "log_workout" of four lifts with three sets each, and a "set_goals" that sets most goals and
// targets at once. The reference is simdjson's raw DOM parse of the same text into a reused
// parser, which any reader built on it can at best approach.
//
//   BM_ToolCall/<call>         the reader's parse and the parser: what the app does per call
//   BM_ToolCallParse/<call>    the reader's parse alone
//   BM_ToolCallParser/<call>   the parser alone, over an object already parsed
//   BM_SimdjsonDOMParse/<call> reference: simdjson's DOM parse, nothing read from it
//
// Argument 0 is the "log_workout", argument 1 the "set_goals".
//
// Applying a change to the four-year document of app_data_bench.cpp: `Changes::apply` copies the
// document, makes the change on the copy and moves the copy in place of the caller's document,
// so a plain copy of the document is its reference.
//
//   BM_ApplyAddTask            an "add_task" for today applied to the document
//   BM_DocumentCopy            reference: one copy of the document (and its release)
//
// The assistant's snapshot of the documents of the shared generator at four and eight years
// (argument: years), the morning after their last day, in UTC: the whole object built and
// written as text, as the app does before each answer. The two figures time their reference of
// the same document in the same iterations, turn about, so that the machine's load weighs on
// both alike, and report the ratio as a counter: the text against the document's own encode
// ("per_encode"), the object against the document's decode ("per_decode", the decoded document's
// release left out as in bench/decode_reference.h). Goals: both ratios under 1, and eight years
// at most 2.2 times four years.
//
//   BM_Snapshot/<years>         `Snapshot::build` and `Snapshot::json` (the tree freed), beside
//                               `AppData::encode`
//   BM_SnapshotBuild/<years>    `Snapshot::build` alone (the tree freed), beside `AppData::decode`
//   BM_SnapshotEncode/<years>   reference on its own: `AppData::encode` of the same document
//   BM_SnapshotDecode/<years>   reference on its own: `AppData::decode` of the same document
#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "bench/decode_reference.h"
#include "bench/large_document.h"
#include "core/assistant/apply_change.h"
#include "core/assistant/change.h"
#include "core/assistant/snapshot.h"
#include "core/base/calendar.h"
#include "core/base/json.h"
#include "core/model/app_data.h"

namespace kova {
namespace {

struct Call {
  std::string_view tool;
  std::string_view arguments;
};

constexpr Call kCalls[] = {
    {"log_workout",
     R"({"date":"2026-12-15","workout":"upper-a","name":"Upper A","start":"18:05","minutes":62,"exercises":[)"
     R"({"exercise":"bench-press","sets":[{"weight":80,"reps":8},{"weight":80,"reps":7},{"weight":77.5,"reps":8}]},)"
     R"({"exercise":"barbell-row","sets":[{"weight":70,"reps":10},{"weight":70,"reps":9},{"weight":70,"reps":8}]},)"
     R"({"exercise":"db-shoulder-press","sets":[{"weight":45,"reps":8},{"weight":45,"reps":8},{"weight":42.5,"reps":9}]},)"
     R"({"exercise":"lat-pulldown","sets":[{"weight":60,"reps":12},{"weight":60,"reps":11},{"weight":60,"reps":10}]}]})"},
    {"set_goals",
     R"({"deep_work_minutes":180,"sleep_by":"22:45","training_days":["mon","wed","fri","sat"],)"
     R"("session_minutes":60,"body_weight_kg":82.4,"goal_weight_kg":78,"calorie_target":2300,)"
     R"("protein_target":165,"carb_target":240,"fat_target":70})"},
};

const Call& callOf(const benchmark::State& state) { return kCalls[state.range(0)]; }

// Every call must give its change, or the figures would time a refusal.
bool givesChange(const Call& call) {
  json::Document doc = json::Document::parse(call.arguments);
  return Change::fromToolCall(call.tool, doc.root().object()).has_value();
}

void BM_ToolCall(benchmark::State& state) {
  const Call& call = callOf(state);
  if (!givesChange(call)) state.SkipWithError("the call gives no change");
  for (auto _ : state) {
    json::Document doc = json::Document::parse(call.arguments);
    std::optional<Change> change = Change::fromToolCall(call.tool, doc.root().object());
    benchmark::DoNotOptimize(change);
  }
  state.SetLabel(std::string(call.tool));
}
BENCHMARK(BM_ToolCall)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ToolCallParse(benchmark::State& state) {
  const Call& call = callOf(state);
  for (auto _ : state) {
    json::Document doc = json::Document::parse(call.arguments);
    benchmark::DoNotOptimize(doc);
  }
  state.SetLabel(std::string(call.tool));
}
BENCHMARK(BM_ToolCallParse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ToolCallParser(benchmark::State& state) {
  const Call& call = callOf(state);
  if (!givesChange(call)) state.SkipWithError("the call gives no change");
  const json::Document doc = json::Document::parse(call.arguments);
  const json::Object arguments = doc.root().object();
  for (auto _ : state) {
    std::optional<Change> change = Change::fromToolCall(call.tool, arguments);
    benchmark::DoNotOptimize(change);
  }
  state.SetLabel(std::string(call.tool));
}
BENCHMARK(BM_ToolCallParser)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Reference: simdjson's DOM parse of the same text into a reused parser, nothing read from it.
void BM_SimdjsonDOMParse(benchmark::State& state) {
  const Call& call = callOf(state);
  const simdjson::padded_string padded(call.arguments);
  simdjson::dom::parser parser;
  for (auto _ : state) {
    simdjson::dom::element root;
    if (parser.parse(padded).get(root)) state.SkipWithError("simdjson could not parse the text");
    benchmark::DoNotOptimize(root);
  }
  state.SetLabel(std::string(call.tool));
}
BENCHMARK(BM_SimdjsonDOMParse)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const AppData& largeDocument() {
  static const AppData d = bench::largeDocument();
  return d;
}

void BM_ApplyAddTask(benchmark::State& state) {
  const AppData& pristine = largeDocument();
  const Calendar utc = Calendar::utc();
  // 10:00 on the document's last day, which holds three tasks.
  const Date now(bench::kStart + 86400.0 * (bench::kDays - 1) + 36000);
  const Change change = Change::AddTask{std::nullopt, NewTask("Review the week", 30)};
  AppData data = pristine;
  if (!Changes::apply(change, std::nullopt, data, now, utc).applied) state.SkipWithError("the task was not added");
  for (auto _ : state) {
    state.PauseTiming();
    data = pristine;  // each run adds its task to the same document
    state.ResumeTiming();
    ChangeOutcome outcome = Changes::apply(change, std::nullopt, data, now, utc);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_ApplyAddTask)->Unit(benchmark::kMillisecond);

// Reference: a plain copy of the same document.
void BM_DocumentCopy(benchmark::State& state) {
  const AppData& pristine = largeDocument();
  for (auto _ : state) {
    AppData copy = pristine;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_DocumentCopy)->Unit(benchmark::kMillisecond);

// Runs `timed` and then `reference` in every iteration; the iteration's time is that of `timed`,
// and the counter `ratio` is the time of all `timed` runs over that of all `reference` runs. Each
// returns what it made, so that releasing it is left out of its time.
template <class Timed, class Reference>
void timeBeside(benchmark::State& state, const char* ratio, Timed timed, Reference reference) {
  using Clock = std::chrono::steady_clock;
  std::chrono::duration<double> spent{0}, referenceSpent{0};
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      auto made = timed();
      benchmark::DoNotOptimize(made);
    }
    const auto middle = Clock::now();
    auto made = reference();
    const auto end = Clock::now();
    benchmark::DoNotOptimize(made);
    state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    spent += middle - start;
    referenceSpent += end - middle;
  }
  state.counters[ratio] = spent.count() / referenceSpent.count();
}

void BM_Snapshot(benchmark::State& state) {
  const bench::SizedDocument& sized = bench::sizedDocument(state.range(0));
  const Calendar utc = Calendar::utc();
  if (Snapshot::json(Snapshot::build(sized.document, std::nullopt, std::nullopt, sized.now, utc)) == "{}") {
    state.SkipWithError("the snapshot could not be written");
  }
  timeBeside(
      state, "per_encode",
      [&] { return Snapshot::json(Snapshot::build(sized.document, std::nullopt, std::nullopt, sized.now, utc)); },
      [&] { return sized.document.encode(); });
}
BENCHMARK(BM_Snapshot)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SnapshotBuild(benchmark::State& state) {
  const bench::SizedDocument& sized = bench::sizedDocument(state.range(0));
  const Calendar utc = Calendar::utc();
  timeBeside(
      state, "per_decode", [&] { return Snapshot::build(sized.document, std::nullopt, std::nullopt, sized.now, utc); },
      [&] { return AppData::decode(sized.text); });
}
BENCHMARK(BM_SnapshotBuild)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);

// Reference: the same document's encode.
void BM_SnapshotEncode(benchmark::State& state) {
  const bench::SizedDocument& sized = bench::sizedDocument(state.range(0));
  for (auto _ : state) {
    std::string text = sized.document.encode();
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SnapshotEncode)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

// Reference: the same document's decode.
void BM_SnapshotDecode(benchmark::State& state) { bench::timeDecode(state, bench::sizedDocument(state.range(0)).text); }
BENCHMARK(BM_SnapshotDecode)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kova
