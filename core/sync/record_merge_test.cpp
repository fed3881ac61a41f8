/*
 * Checks which record the merges pick for the mixes of base, local, server and preference listed
 * here. Small builders make the records, a merge runs on them, and the result is compared by
 * address where the very input pointer must come back, by value elsewhere. Several cases where
 * both sides changed run again with the sides swapped, because each of two devices sees the
 * other's copy as the server's and both must end with the same record. For breaks, vacations and
 * workouts the tie's winner is computed with `recordText` and `sortsAfter`, so those checks do not
 * depend on how the text is laid out.
 */
#include "core/sync/record_merge.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"

namespace kova::Sync {
namespace {

// A point in time on one evening, by hour and minute.
Date at(int hour, int minute) { return Date(800000000.0 + hour * 3600.0 + minute * 60.0); }

// The case table of the break and the vacation, which share the rule and its decider.
template <class T>
void checkStartedRecords(const T* (*merge)(const T*, const T*, const T*, Preference)) {
  // The later start has the earlier end (10:05 to 10:35 against 10:00 to 11:00), so a rule that
  // went by the end would fail the first row.
  const T at1000{at(10, 0), at(11, 0)}, at1005{at(10, 5), at(10, 35)};
  const T shortOne{at(10, 0), at(10, 15)}, longOne{at(10, 0), at(12, 0)};
  const std::optional<T> none;
  struct Case {
    const char* name;
    Preference preference;
    std::optional<T> base, local, server, expected;
  };
  // The records in a row are base, local, server and expected. When one side still equals the
  // base, the other wins before any starts are compared: with base and server at 10:05 and local
  // at 10:00, the 10:00 record is expected although it starts earlier.
  const Case cases[] = {
      {"the later start, from the server", Preference::none, none, at1000, at1005, at1005},
      {"the later start, from this side", Preference::none, none, at1005, at1000, at1005},
      {"ended here, the base's still on the server", Preference::none, at1000, none, at1000, none},
      {"ended here, a new one on the server", Preference::none, at1000, none, at1005, at1005},
      {"changed here only", Preference::none, at1000, at1005, at1000, at1005},
      {"changed here only, to an earlier start", Preference::none, at1005, at1000, at1005, at1000},
      {"the same on both sides", Preference::none, at1000, at1005, at1005, at1005},
      {"no base: the server first, whatever the starts", Preference::serverFirst, none, at1005,
       at1000, at1000},
      {"no base: local first", Preference::localFirst, none, at1000, at1005, at1000},
      {"no base: the only one", Preference::serverFirst, none, at1000, none, at1000},
  };
  for (const Case& c : cases) {
    const T* result = merge(maybe(c.base), maybe(c.local), maybe(c.server), c.preference);
    // Presence is asserted before the value is read. A mismatch leaves this helper at once, so the
    // rows after it and the tie check below do not run.
    ASSERT_EQ(result != nullptr, c.expected.has_value()) << c.name;
    if (result) {
      EXPECT_EQ(*result, *c.expected) << c.name;
    }
  }

  // The same start and different ends, changed on both sides: the canonical tie, alike on every
  // device.
  const T* winner = merge(&at1005, &shortOne, &longOne, Preference::none);
  ASSERT_NE(winner, nullptr);
  // Both records start at 10:00 and differ from the base, so the decider has no answer and the
  // record whose text sorts after the other wins.
  const T& expected = sortsAfter(recordText(longOne), recordText(shortOne)) ? longOne : shortOne;
  EXPECT_EQ(*winner, expected);
  EXPECT_EQ(*merge(&at1005, &longOne, &shortOne, Preference::none), expected);
}

TEST(MergeBreakTest, TheLaterStartDecidesBeforeTheTie) { checkStartedRecords(mergeBreak); }

TEST(MergeVacationTest, TheLaterStartDecidesBeforeTheTie) { checkStartedRecords(mergeVacation); }

// One side changes only the split name and the other only the summary, so a merge member by member
// would build a third program holding both changes.
TEST(MergeProgramTest, OneProgramWholeNeverAMixture) {
  Program base{"Full body", "Three days.", {}};
  Program here = base, there = base;
  here.splitName = "Upper / Lower";
  there.summary = "Four days.";
  const Program* result = mergeProgram(&base, &here, &there, Preference::none);
  // Either program may win the tie. The address shows that the result is one of the two inputs and
  // not a newly built record.
  ASSERT_TRUE(result == &here || result == &there);
  // The other device, with the sides swapped, keeps the same program.
  EXPECT_EQ(*mergeProgram(&base, &there, &here, Preference::none), *result);

  // Passing the base's record as a side stands for a device that changed nothing, so the side with
  // the change wins and no tie is needed.
  EXPECT_EQ(mergeProgram(&base, &base, &there, Preference::none), &there);
  EXPECT_EQ(mergeProgram(&base, &here, &base, Preference::none), &here);
  EXPECT_EQ(mergeProgram(nullptr, &here, &there, Preference::serverFirst), &there);
  EXPECT_EQ(mergeProgram(nullptr, &here, &there, Preference::localFirst), &here);
}

// Weight and reps are fixed, so two sets made with the same id differ only in their completion.
// `std::nullopt` makes an open set.
SessionSet doneSet(std::string id, std::optional<Date> completedAt) {
  SessionSet set;
  set.id = std::move(id);
  set.weight = 60;
  set.reps = 8;
  set.completedAt = completedAt;
  return set;
}

// Builds a workout from one inner list of sets per exercise. Versions made with the same id also
// share their exercise ids, so they differ only in the sets and times passed in.
WorkoutSession workout(std::string id, Date startedAt, std::vector<std::vector<SessionSet>> sets,
                       std::optional<Date> finishedAt = std::nullopt) {
  std::vector<SessionExercise> exercises;
  for (auto& exerciseSets : sets) {
    // The size is read before the push, so numbering starts at zero: id "W" with two inner lists
    // gives "W-E0" and "W-E1".
    exercises.push_back(SessionExercise::make(id + "-E" + std::to_string(exercises.size()),
                                              "bench-press", std::move(exerciseSets), 120,
                                              SessionPhase::normal(), {}, "", ""));
  }
  // The id may be moved only here, after the loop has read it for the exercise ids.
  return WorkoutSession::make(std::move(id), std::nullopt, "Upper", startedAt, finishedAt,
                              std::move(exercises), std::nullopt);
}

TEST(LastActivityTest, TheLatestOfStartFinishAndEveryCompletedSet) {
  struct Case {
    const char* name;
    WorkoutSession session;
    Date expected;
  };
  // The third row has its latest time, 18:40, in the first of two exercises, so looking only at
  // the last exercise would give 18:20. In the last row a set at 19:00 beats the finish at 18:50:
  // finishing does not cap the activity.
  const Case cases[] = {
      {"only started", workout("W", at(18, 0), {}), at(18, 0)},
      {"open sets do not count", workout("W", at(18, 0), {{doneSet("a", std::nullopt)}}),
       at(18, 0)},
      {"the latest set of any exercise",
       workout("W", at(18, 0),
               {{doneSet("a", at(18, 10)), doneSet("b", at(18, 40))},
                {doneSet("c", at(18, 20)), doneSet("d", std::nullopt)}}),
       at(18, 40)},
      {"finished after the last set",
       workout("W", at(18, 0), {{doneSet("a", at(18, 10))}}, at(18, 50)), at(18, 50)},
      {"a set logged after the finish", workout("W", at(18, 0), {{doneSet("a", at(19, 0))}},
                                                at(18, 50)),
       at(19, 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(lastActivity(c.session), c.expected) << c.name;
}

TEST(MergeActiveSessionTest, TheLaterLastActivityWinsWhenBothChanged) {
  // Both sets are open in the base, so each version below counts as changed and the decider is
  // reached.
  const WorkoutSession base = workout("W", at(18, 0), {{doneSet("a", std::nullopt),
                                                        doneSet("b", std::nullopt)}});
  const WorkoutSession here = workout("W", at(18, 0), {{doneSet("a", at(18, 20)),
                                                        doneSet("b", at(18, 40))}});
  // The first set here is later than its counterpart (18:35 against 18:20) while the latest set
  // overall is earlier (18:35 against 18:40), so only the maximum over all sets gives the expected
  // winner.
  const WorkoutSession there = workout("W", at(18, 0), {{doneSet("a", at(18, 35)),
                                                         doneSet("b", std::nullopt)}});
  // The last set here at 18:40, on the server at 18:35: this device's workout, from either side.
  EXPECT_EQ(mergeActiveSession(&base, &here, &there, Preference::none), &here);
  EXPECT_EQ(mergeActiveSession(&base, &there, &here, Preference::none), &here);
  EXPECT_EQ(laterSession(here, there), &here);
  EXPECT_EQ(laterSession(there, here), &here);

  // Without a base the preferred side wins, although the other was active later.
  EXPECT_EQ(mergeActiveSession(nullptr, &here, &there, Preference::serverFirst), &there);
  // Finished here (no workout in progress) while the server logged a set: the server's.
  EXPECT_EQ(mergeActiveSession(&base, nullptr, &there, Preference::none), &there);
  // Finished here and left alone on the server: none.
  EXPECT_EQ(mergeActiveSession(&base, nullptr, &base, Preference::none), nullptr);

  // The same last activity and different contents: the canonical tie, alike on both devices.
  WorkoutSession heavier = here;
  heavier.exercises[0].sets[0].weight = 62.5;
  // The copy keeps every time and changes one weight from 60 to 62.5, so both last activities are
  // 18:40. Without this null the merges below would be settled by the decider and never reach the
  // tie.
  ASSERT_EQ(laterSession(here, heavier), nullptr);
  const WorkoutSession& expected =
      sortsAfter(recordText(heavier), recordText(here)) ? heavier : here;
  EXPECT_EQ(*mergeActiveSession(&base, &here, &heavier, Preference::none), expected);
  EXPECT_EQ(*mergeActiveSession(&base, &heavier, &here, Preference::none), expected);
}

TEST(MergeSessionsTest, FinishedWorkoutsByID) {
  const WorkoutSession a = workout("A", at(8, 0), {{doneSet("a", at(8, 30))}}, at(8, 45));
  // Keeps the id and times of `a` and changes the name, so the two share a key but compare
  // unequal.
  WorkoutSession aEdited = a;
  aEdited.name = "Upper, edited";
  const WorkoutSession b = workout("B", at(9, 0), {{doneSet("b", at(9, 30))}}, at(9, 45));
  const WorkoutSession c = workout("C", at(10, 0), {{doneSet("c", at(10, 30))}}, at(10, 45));

  // Listed twice: the later entry is the one kept.
  const SessionMap twice = sessionsByID({a, b, aEdited});
  ASSERT_EQ(twice.size(), 2u);
  EXPECT_EQ(twice.at("A"), aEdited);

  const SessionMap base = sessionsByID({a, b, c});
  struct Case {
    const char* name;
    const SessionMap* base;
    Preference preference;
    SessionMap local, server, expected;
  };
  // With a base, a missing workout is a removal: it holds against an unchanged copy and loses to
  // an edited one. In the row with the second entry, local's list collapses to the edited "A",
  // which then counts as a change made here. Without a base nothing counts as removed, so workouts
  // held by one side only are all kept.
  const Case cases[] = {
      {"deleted here, unchanged there", &base, Preference::none, sessionsByID({b, c}),
       sessionsByID({a, b, c}), sessionsByID({b, c})},
      {"deleted here, edited there", &base, Preference::none, sessionsByID({b, c}),
       sessionsByID({aEdited, b, c}), sessionsByID({aEdited, b, c})},
      {"deleted on both sides, only the base holds it", &base, Preference::none,
       sessionsByID({b}), sessionsByID({b}), sessionsByID({b})},
      {"the second entry takes part", &base, Preference::none, sessionsByID({a, b, c, aEdited}),
       sessionsByID({a, b, c}), sessionsByID({aEdited, b, c})},
      {"first sync: joined, the server's where both hold one", nullptr, Preference::serverFirst,
       sessionsByID({aEdited, b}), sessionsByID({a, c}), sessionsByID({a, b, c})},
      {"first sync: local first", nullptr, Preference::localFirst, sessionsByID({aEdited, b}),
       sessionsByID({a, c}), sessionsByID({aEdited, b, c})},
  };
  // The same over indexes into lists: the merged workouts in id order.
  const std::vector<WorkoutSession> listed = {a, b, aEdited};
  const SessionIndex indexedTwice = indexSessions(listed);
  ASSERT_EQ(indexedTwice.size(), 2u);
  // The index must point at the third list element itself, which shows both that the later entry
  // won and that no workout was copied.
  EXPECT_EQ(indexedTwice.at("A"), &listed[2]);
  // A map is walked in key order, so this list is in id order, the order the index overload
  // promises for its result.
  auto values = [](const SessionMap& map) {
    std::vector<WorkoutSession> list;
    for (const auto& entry : map) list.push_back(entry.second);
    return list;
  };
  // The list needs a name that outlives the loop, because the index keeps pointers and id views
  // into it.
  const std::vector<WorkoutSession> baseList = values(base);
  const SessionIndex baseIndex = indexSessions(baseList);
  for (const Case& c : cases) {
    EXPECT_EQ(mergeSessions(c.base, c.local, c.server, c.preference), c.expected) << c.name;
    // These lists are named for the same reason: indexes over temporary lists would be left
    // pointing at destroyed workouts.
    const std::vector<WorkoutSession> local = values(c.local), server = values(c.server);
    // The rows that have a base all use the same one, so a single index can stand in for it.
    EXPECT_EQ(mergeSessions(c.base ? &baseIndex : nullptr, indexSessions(local), indexSessions(server),
                            c.preference),
              values(c.expected))
        << c.name << ", over indexes";
  }
}

// Tunings made here differ only in the load step and, where given, the minimum load.
ExerciseTuning tuning(double loadStep, double minimumLoad = 20) {
  return ExerciseTuning{ClosedRange{6, 10}, loadStep, minimumLoad, std::nullopt};
}

TEST(MergeTuningsTest, ByExerciseWithThePreferenceOnAFirstSync) {
  const TuningMap here = {{"bench-press", tuning(2.5)}, {"squat", tuning(5)}};
  const TuningMap there = {{"bench-press", tuning(1.25)}, {"deadlift", tuning(5, 60)}};
  // Only "bench-press" is on both sides, so it alone depends on the preference. "squat" and
  // "deadlift" are each held by one side and are kept either way.
  EXPECT_EQ(mergeTunings(nullptr, here, there, Preference::serverFirst),
            (TuningMap{{"bench-press", tuning(1.25)}, {"squat", tuning(5)},
                       {"deadlift", tuning(5, 60)}}));
  EXPECT_EQ(mergeTunings(nullptr, here, there, Preference::localFirst),
            (TuningMap{{"bench-press", tuning(2.5)}, {"squat", tuning(5)},
                       {"deadlift", tuning(5, 60)}}));

  // With a base: a change on each side is kept, a removal of an unchanged tuning too.
  const TuningMap base = {{"bench-press", tuning(2.5)}, {"squat", tuning(5)}, {"row", tuning(2)}};
  const TuningMap local = {{"bench-press", tuning(1)}, {"squat", tuning(5)}};
  const TuningMap server = {{"bench-press", tuning(2.5)}, {"squat", tuning(2.5)},
                            {"row", tuning(2)}};
  // Local changed "bench-press" from 2.5 to 1, the server changed "squat" from 5 to 2.5, and local
  // dropped "row", which the server left at 2. Each key has one changed side, so both edits stay
  // and "row" goes.
  EXPECT_EQ(mergeTunings(&base, local, server, Preference::none),
            (TuningMap{{"bench-press", tuning(1)}, {"squat", tuning(2.5)}}));
  // A starting weight set on one side only is a change.
  ExerciseTuning started = tuning(2.5);
  started.startingWeight = 40;
  EXPECT_EQ(mergeTuning(&base.at("bench-press"), &base.at("bench-press"), &started,
                        Preference::none),
            &started);
}

TEST(TypedRuleTest, ANonFiniteNumberFailsOnlyWhenTheTieWritesIt) {
  // The load steps 2.5, 1.25 and infinity all differ and tunings have no decider, so merging these
  // three without a preference must reach the tie and write both changed records.
  const ExerciseTuning base = tuning(2.5);
  const ExerciseTuning good = tuning(1.25);
  const ExerciseTuning bad = tuning(std::numeric_limits<double>::infinity());
  EXPECT_THROW(mergeTuning(&base, &good, &bad, Preference::none), EncodeError);
  const TuningMap before = {{"x", base}};
  // The failure of one key ends the whole map merge; the key is not quietly left out.
  EXPECT_THROW(mergeTunings(&before, {{"x", good}}, {{"x", bad}}, Preference::none), EncodeError);
  // Decided before the tie: never written.
  EXPECT_EQ(mergeTuning(&base, &base, &bad, Preference::none), &bad);
  EXPECT_EQ(mergeTuning(nullptr, &good, &bad, Preference::serverFirst), &bad);

  // A workout in progress decided by its last activity is not written either.
  WorkoutSession broken = workout("W", at(18, 0), {{doneSet("a", at(18, 50))}});
  broken.exercises[0].sets[0].weight = std::numeric_limits<double>::quiet_NaN();
  const WorkoutSession earlier = workout("W", at(18, 0), {{doneSet("a", at(18, 10))}});
  const WorkoutSession start = workout("W", at(18, 0), {{doneSet("a", std::nullopt)}});
  // The activity is 18:50 against 18:10, so the decider settles it. The check is by address
  // because NaN does not equal itself, and comparing the members could fail even for the right
  // record.
  EXPECT_EQ(mergeActiveSession(&start, &earlier, &broken, Preference::none), &broken);
}

}  // namespace
}  // namespace kova::Sync
