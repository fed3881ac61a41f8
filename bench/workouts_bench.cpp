// The workout rules over the shared large document, at four and eight years: starting the next
// workout (every lift's history is read), the summary of a session against all earlier ones,
// the stamps of all sessions, and the training week (it asks the scheduler over every session's
// stamp and looks up each day's sessions). Each runs beside the decode of the same document, the
// reference its time is read against; the two sizes show how the rules grow with the history.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

#include "bench/decode_reference.h"
#include "bench/large_document.h"
#include "core/base/calendar.h"
#include "core/model/app_data.h"
#include "core/workouts/planned_workout.h"
#include "core/workouts/session_stamps.h"
#include "core/workouts/session_summary.h"
#include "core/workouts/training_week.h"
#include "core/workouts/workout_start.h"

namespace kova {
namespace {

using Sized = bench::SizedDocument;

const Sized& sized(int64_t years) { return bench::sizedDocument(years); }

void counters(benchmark::State& state, const Sized& s) {
  state.counters["sessions"] = static_cast<double>(s.document.sessions.size());
}

void BM_Decode(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  bench::timeDecode(state, s.text);
  counters(state, s);
}
BENCHMARK(BM_Decode)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_WorkoutsStart(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  const std::optional<PlannedWorkout> planned = Workouts::next(s.document, s.now);
  if (!planned) {
    state.SkipWithError("the document plans no workout");
    return;
  }
  const Calendar utc = Calendar::utc();
  for (auto _ : state) {
    WorkoutSession session = Workouts::start(*planned, s.document, s.now, utc);
    benchmark::DoNotOptimize(session);
  }
  counters(state, s);
}
BENCHMARK(BM_WorkoutsStart)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_WorkoutsSummary(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  // At both sizes the same session, the newest of the four years done again after the last day,
  // so that only the length of the history differs.
  WorkoutSession session = sized(4).document.sessions.back();
  session.id = bench::uuid(999999999);
  session.startedAt = s.now;
  session.finishedAt = s.now + 4000;
  for (auto _ : state) {
    SessionSummary summary = Workouts::summary(session, s.document);
    benchmark::DoNotOptimize(summary);
  }
  counters(state, s);
}
BENCHMARK(BM_WorkoutsSummary)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_WorkoutsStamps(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  for (auto _ : state) {
    std::vector<SessionStamp> stamps = Workouts::stamps(s.document.sessions);
    benchmark::DoNotOptimize(stamps);
  }
  counters(state, s);
}
BENCHMARK(BM_WorkoutsStamps)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_TrainingWeek(benchmark::State& state) {
  const Sized& s = sized(state.range(0));
  const Calendar utc = Calendar::utc();
  for (auto _ : state) {
    TrainingWeek week = Training::week(s.document, s.now, utc);
    benchmark::DoNotOptimize(week);
  }
  counters(state, s);
}
BENCHMARK(BM_TrainingWeek)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kova
