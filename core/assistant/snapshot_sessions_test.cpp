/*
 * The tests build workouts from three small helpers and compare their entries with the JSON
 * expected. The summary is made from the `AppData` that a test fills, so the earlier session
 * placed there decides whether a change against the last one appears. The weights and repetitions
 * are chosen so that volume, rounding and percentage can be worked out by hand.
 */
#include "core/assistant/snapshot_sessions.h"

#include <gtest/gtest.h>

#include "core/assistant/snapshot_test_support.h"
#include "core/daily/daily_test_support.h"

namespace kova::Snapshot {
namespace {

using nlohmann::json;
using snapshot_test::sameTree;
using testing::at;
using testing::berlin;

// A set without a `done` date counts as not done. The id is the same for all sets, as no entry
// shows it.
SessionSet set(std::optional<double> weight, int64_t reps, std::optional<Date> done) {
  return SessionSet{"5E7A0000-0000-4000-8000-000000000000", weight, reps, std::nullopt, done};
}

SessionExercise lift(std::string id, std::vector<SessionSet> sets) {
  SessionExercise e;
  e.id = "E0000000-0000-4000-8000-000000000000", e.exerciseID = std::move(id), e.sets = std::move(sets);
  return e;
}

// Workouts made here share the workout id "push-a" and a name, so a later one is compared with an
// earlier one unless a test changes them. The finish 3000 seconds after the start gives the 50
// minutes expected.
WorkoutSession workout(std::string id, Date start, std::vector<SessionExercise> exercises) {
  WorkoutSession w;
  w.id = std::move(id), w.name = "Push A", w.workoutID = "push-a", w.startedAt = start;
  w.finishedAt = start + 3000, w.exercises = std::move(exercises);
  return w;
}

TEST(SnapshotSession, SummaryAgainstTheLastSession) {
  Date monday = at(2026, 3, 2, 18, 0);
  // Just after midnight in Berlin, still the day before in UTC.
  Date thursday = at(2026, 3, 5, 0, 30);
  Date done = thursday + 600;
  // Four sets of 100 kg × 5 make the 2000 kg to compare with.
  WorkoutSession last = workout("B0000000-0000-4000-8000-000000000001", monday,
                                {lift("bench-press", {set(100, 5, monday), set(100, 5, monday), set(100, 5, monday),
                                                      set(100, 5, monday)})});
  // The done sets give 800 + 820 + 820 + 10.5 = 2450.5 kg, written as 2451. The change is 450.5 /
  // 2000 = 22.525 percent, written as 22.5. The set of 110 kg isn't done: it adds neither volume
  // nor a set text, and the record stays at 102.5 kg.
  WorkoutSession now = workout("ABCDEF00-0000-4000-8000-00000000000A", thursday,
                               {lift("bench-press", {set(100, 8, done), set(102.5, 8, done), set(102.5, 8, done),
                                                     set(10.5, 1, done), set(110, 8, std::nullopt)})});
  AppData data;
  data.sessions = {last, now};
  // 2450.5 kg against 2000 kg.
  EXPECT_TRUE(sameTree(session(now, data, Formatter(berlin()), berlin()),
                       {{"id", "abcdef00-0000-4000-8000-00000000000a"},
                        {"workout_id", "push-a"},
                        {"date", "2026-03-05"},
                        {"started_at", "2026-03-05T00:30:00+01:00"},
                        {"name", "Push A"},
                        {"duration_minutes", 50},
                        {"volume_kg", 2451},
                        {"sets", 4},
                        {"records", {"Barbell bench press: 102.5 kg × 8"}},
                        {"exercises", {{{"exercise_id", "bench-press"},
                                        {"name", "Barbell bench press"},
                                        {"sets", {"100 kg × 8", "102.5 kg × 8", "102.5 kg × 8", "10.5 kg × 1"}}}}},
                        {"volume_vs_last_percent", 22.5}}));

  // Without a session to compare with there is no change against the last, and a session
  // logged on no program workout has the empty workout id.
  last.workoutID.reset(), last.name = "Other";
  // Now neither the workout id nor the name links the two sessions.
  now.workoutID.reset();
  data.sessions = {last, now};
  json alone = session(now, data, Formatter(berlin()), berlin());
  EXPECT_EQ(alone["workout_id"], "");
  EXPECT_FALSE(alone.contains("volume_vs_last_percent"));
}

TEST(SnapshotSession, WholeChangeAgainstTheLastStaysAReal) {
  Date first = at(2026, 3, 2, 18, 0), second = at(2026, 3, 4, 18, 0);
  AppData data;
  // One set each, 2000 kg and then 2500 kg, makes a change of exactly 25 percent.
  data.sessions = {workout("B0000000-0000-4000-8000-000000000001", first, {lift("bench-press", {set(100, 20, first)})}),
                   workout("B0000000-0000-4000-8000-000000000002", second, {lift("bench-press", {set(100, 25, second)})})};
  json entry = session(data.sessions[1], data, Formatter(berlin()), berlin());
  // The expected value is written 25.0, a real; the whole number must not turn into the integer
  // 25.
  EXPECT_TRUE(sameTree(entry["volume_vs_last_percent"], 25.0));
}

TEST(SnapshotSessionExercise, SetTextsOfDoneSetsOnly) {
  Date done = at(2026, 3, 4, 18, 0);
  // For a pull-up the weight is read against the body: 0 is "BW", a positive weight gets a plus
  // and a negative one a true minus sign. A set without a weight shows a dash. The fifth set isn't
  // done and has no text.
  EXPECT_TRUE(sameTree(sessionExercise(lift("pull-up", {set(0, 12, done), set(10, 8, done), set(-20, 8, done),
                                                        set(std::nullopt, 10, done), set(5, 6, std::nullopt)})),
                       {{"exercise_id", "pull-up"},
                        {"name", "Pull-up"},
                        {"sets", {"BW × 12", "+10 kg × 8", "−20 kg × 8", "– × 10"}}}));
  // A lift the catalogue lacks is named by its id and its weights are written plain.
  EXPECT_TRUE(sameTree(sessionExercise(lift("sled-push", {set(-20, 8, done), set(40, 5, done)})),
                       {{"exercise_id", "sled-push"}, {"name", "sled-push"}, {"sets", {"-20 kg × 8", "40 kg × 5"}}}));
  // An exercise with no done set keeps its entry, with an empty list instead of a missing key.
  EXPECT_TRUE(sameTree(sessionExercise(lift("pull-up", {set(0, 5, std::nullopt)})),
                       {{"exercise_id", "pull-up"}, {"name", "Pull-up"}, {"sets", json::array()}}));
}

}  // namespace
}  // namespace kova::Snapshot
