/*
 * Sends corrections through the change interface to a fixture of three stored workouts and one in
 * progress, then checks the sentence and the stored data. `setOf`, `removeSetOf` and `removeOf`
 * build the changes, `made` performs one and gives its sentence, and `expectRefused` takes a table
 * of refusals. Changes accumulate within a test, so later expectations rest on earlier steps. The
 * fixture's workouts differ in whether they have an end, a structure, undone sets and lifts
 * without sets, and each difference leads to a branch of the correction code.
 */
#include "core/assistant/workout_corrections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/training_changes_test_support.h"
#include "core/base/text.h"

namespace kova {
namespace {

using C = Change;
using WC = WorkoutCorrection;
using testing::at;
using testing::RefusedCase;

// The letters in these ids matter: tests pass them in lower case to show that they are found in
// either case.
const std::string kUpper = "AAAAAAAA-0000-4000-8000-000000000001";  // yesterday, finished
const std::string kLegs = "AAAAAAAA-0000-4000-8000-000000000002";   // Sun 20 Dec, one set in all
const std::string kToday = "AAAAAAAA-0000-4000-8000-000000000003";  // this morning, nothing done
// A proper UUID that is not in `sessions`, so a correction naming it gets as far as the search and
// fails there.
const std::string kActive = "AAAAAAAA-0000-4000-8000-000000000009";

// Gives each set a target, so a test can see that a correction of weight or reps leaves it alone.
SessionSet set(std::string id, std::optional<double> weight, int64_t reps, std::optional<Date> done) {
  return SessionSet{std::move(id), weight, reps, SetTarget{weight, 8, {6, 10}, 2, false}, done};
}

SessionExercise entry(std::string exerciseID, std::vector<SessionSet> sets) {
  return SessionExercise::make("E-" + exerciseID, std::move(exerciseID), std::move(sets), 150, SessionPhase::normal(),
                               {}, "", "");
}

// Upper A has four sets, three of them done, and is the one most tests correct. Legs has a single
// set plus a lift without sets, and Push has no end time.
class CorrectWorkoutTest : public testing::TrainingChangeTest {
 protected:
  const Date began = at(2026, 12, 24, 18, 0);
  // Sets added to Upper A afterwards are expected to carry this time, which differs from those of
  // its own sets.
  const Date ended = at(2026, 12, 24, 19, 0);

  CorrectWorkoutTest() {
    WorkoutSession upper = WorkoutSession::make(
        kUpper, "upper-a", "Upper A", began, ended,
        {entry("bench-press", {set("S1", 80, 8, began + 600), set("S2", 80, 7, began + 900)}),
         entry("lat-pulldown", {set("S3", 60, 10, began + 1800)}),
         entry("pull-up", {set("S4", std::nullopt, 6, std::nullopt)})},
        std::nullopt);
    // Only Upper A has a structure; the other two show what happens without one.
    upper.structure = std::vector<std::string>{"bench-press", "lat-pulldown", "pull-up"};
    // The empty leg press makes a difference between a lift missing from the workout and one that
    // is there without sets.
    WorkoutSession legs = WorkoutSession::make(
        kLegs, std::nullopt, "Legs", at(2026, 12, 20, 9, 0), at(2026, 12, 20, 10, 0),
        {entry("back-squat", {set("S5", 100, 5, at(2026, 12, 20, 9, 30))}), entry("leg-press", {})}, std::nullopt);
    // Stored among the finished workouts but without an end, which forces the fallback to the
    // start time.
    WorkoutSession morning = WorkoutSession::make(kToday, std::nullopt, "Push", at(2026, 12, 25, 7, 0), std::nullopt,
                                                  {entry("bench-press", {set("S6", 70, 8, std::nullopt)})},
                                                  std::nullopt);
    data.sessions = {upper, legs, morning};
    // Holds the same lift as Upper A and the same name, so a correction that strayed into the
    // workout in progress would find something to change.
    data.activeSession = WorkoutSession::make(kActive, "upper-a", "Upper A", at(2026, 12, 25, 9, 30), std::nullopt,
                                              {entry("bench-press", {set("S7", 80, 8, std::nullopt)})}, std::nullopt);
  }

  // Weight and reps are optional as in the change itself; `std::nullopt` means the value was not
  // mentioned.
  static C setOf(std::string session, std::string exercise, int64_t n, std::optional<double> weight,
                 std::optional<int64_t> reps) {
    return C::CorrectWorkout{std::move(session), WC{WC::Set{std::move(exercise), n, weight, reps}}};
  }
  static C removeSetOf(std::string session, std::string exercise, int64_t n) {
    return C::CorrectWorkout{std::move(session), WC{WC::RemoveSet{std::move(exercise), n}}};
  }
  static C removeOf(std::string session) { return C::CorrectWorkout{std::move(session), WC{WC::Remove{}}}; }

  const WorkoutSession& upper() const { return data.sessions[0]; }
};

// The cases follow the order of the checks: session, lift, weight, reps, set number, and last the
// values a new set needs. A case named "before" carries a later fault too: "lift before the
// weight" also has set 0, 2000 kg and 0 reps.
TEST_F(CorrectWorkoutTest, RefusesInTheOrderOfItsChecks) {
  const std::string noSession = "There is no finished gym session ";
  // The two weights just over 1000 show that the bound is tested on the exact value while the
  // sentence rounds to two decimals: 1000.006 reads as 1000.01, 1000.004 as a puzzling but correct
  // 1000.
  expectRefused({
      {"no UUID", removeOf("upper-a"), noSession + "\"upper-a\"."},
      {"no stored session", removeOf("AAAAAAAA-0000-4000-8000-00000000000F"),
       noSession + "\"AAAAAAAA-0000-4000-8000-00000000000F\"."},
      {"the workout in progress", setOf(kActive, "bench-press", 1, 80, 9), noSession + "\"" + kActive + "\"."},
      {"session before the lift", setOf("x", "zercher-squat", 1, 80, 9), noSession + "\"x\"."},
      {"lift before the weight", setOf(kUpper, "zercher-squat", 0, 2000, 0), "Kova has no lift \"zercher-squat\"."},
      {"weight before the set number", setOf(kUpper, "bench-press", 0, 1000.006, 0),
       "1000.01 kg is not a weight Kova can log."},
      {"weight shown rounded", setOf(kUpper, "bench-press", 1, 1000.004, std::nullopt),
       "1000 kg is not a weight Kova can log."},
      {"below -300", setOf(kUpper, "bench-press", 1, -300.01, std::nullopt),
       "-300.01 kg is not a weight Kova can log."},
      {"0 reps", setOf(kUpper, "bench-press", 1, std::nullopt, 0), "0 reps is not a number Kova can log."},
      {"201 reps", setOf(kUpper, "bench-press", 1, std::nullopt, 201), "201 reps is not a number Kova can log."},
      {"negative reps", setOf(kUpper, "bench-press", 1, 80, -3), "-3 reps is not a number Kova can log."},
      {"reps before the set number", setOf(kUpper, "bench-press", 0, 80, 0), "0 reps is not a number Kova can log."},
      {"set 0", setOf(kUpper, "bench-press", 0, 80, 8), "Sets are counted from 1."},
      {"new lift past set 1", setOf(kUpper, "cable-fly", 2, 20, 12),
       "Cable fly is not in Upper A of yesterday. To add it, start with its set 1."},
      {"lift without sets past set 1", setOf(kLegs, "leg-press", 2, 100, 10),
       "Leg press is not in Legs of Sun 20 Dec. To add it, start with its set 1."},
      {"past the next set", setOf(kUpper, "bench-press", 4, 80, 8),
       "Barbell bench press has 2 sets in Upper A of yesterday, so the next one is set 3."},
      {"past the next of one set", setOf(kUpper, "lat-pulldown", 3, 60, 8),
       "Lat pulldown has 1 set in Upper A of yesterday, so the next one is set 2."},
      {"next set without reps", setOf(kUpper, "bench-press", 3, 80, std::nullopt),
       "A new set needs both its weight and its reps."},
      {"new lift without weight", setOf(kUpper, "cable-fly", 1, std::nullopt, 12),
       "A new set needs both its weight and its reps."},
      {"removeSet: lift the catalogue lacks", removeSetOf(kUpper, "zercher-squat", 1),
       "\"zercher-squat\" is not in Upper A of yesterday."},
      {"removeSet: lift not in the session", removeSetOf(kUpper, "cable-fly", 1),
       "Cable fly is not in Upper A of yesterday."},
      {"removeSet: set 0", removeSetOf(kUpper, "bench-press", 0),
       "Barbell bench press has 2 sets in Upper A of yesterday, so there is no set 0."},
      {"removeSet: past the sets", removeSetOf(kUpper, "bench-press", 3),
       "Barbell bench press has 2 sets in Upper A of yesterday, so there is no set 3."},
      {"removeSet: a lift without sets", removeSetOf(kLegs, "leg-press", 1),
       "Leg press has 0 sets in Legs of Sun 20 Dec, so there is no set 1."},
      {"removeSet: the only set", removeSetOf(kLegs, "back-squat", 1),
       "That is the only set of Legs of Sun 20 Dec. Remove the session instead."},
  });
}

// Every correction here names an existing set, so no set or workout may be added.
TEST_F(CorrectWorkoutTest, ChangesASetInPlace) {
  // The id in lower case finds the stored upper-case one.
  EXPECT_EQ(made(setOf(unicode::toLower(kUpper), "bench-press", 2, std::nullopt, 9)),
            "Set 2 of Barbell bench press in Upper A of yesterday is now 80 kg × 9.");
  // The reps went from 7 to 9; the weight was not given and stays 80, and the completion time is
  // still that of the fixture.
  SessionSet expected = set("S2", 80, 9, began + 900);
  expected.target = SetTarget{80.0, 8, {6, 10}, 2, false};
  EXPECT_EQ(upper().exercises[0].sets[1], expected);

  // Both values are given, and the next step relies on them: a correction without values must
  // report 82.5 kg × 6 again.
  EXPECT_EQ(made(setOf(kUpper, "bench-press", 1, 82.5, 6)),
            "Set 1 of Barbell bench press in Upper A of yesterday is now 82.5 kg × 6.");
  // Neither value: the set as it is.
  EXPECT_EQ(made(setOf(kUpper, "bench-press", 1, std::nullopt, std::nullopt)),
            "Set 1 of Barbell bench press in Upper A of yesterday is now 82.5 kg × 6.");
  // A set whose weight was never written keeps its dash; the bounds themselves pass.
  EXPECT_EQ(made(setOf(kUpper, "pull-up", 1, std::nullopt, 200)),
            "Set 1 of Pull-up in Upper A of yesterday is now – × 200.");
  // The sentence has the minus sign "−" here, while the refusal of -300.01 has a plain hyphen; the
  // two are different characters in the expected texts.
  EXPECT_EQ(made(setOf(kUpper, "pull-up", 1, -300, 1)), "Set 1 of Pull-up in Upper A of yesterday is now −300 kg × 1.");
  // The upper bound of the weight passes, as -300 kg, 1 rep and 200 reps did just before.
  EXPECT_EQ(made(setOf(kUpper, "lat-pulldown", 1, 1000, 10)),
            "Set 1 of Lat pulldown in Upper A of yesterday is now 1000 kg × 10.");
  // Nothing was added to the history and nothing marked as deleted.
  EXPECT_EQ(data.sessions.size(), 3u);
  EXPECT_TRUE(data.deleted.empty());
}

// Covers the places a new set can go: the end of an existing entry, a new entry, and an entry that
// has no sets yet.
TEST_F(CorrectWorkoutTest, AddsTheNextSetDoneWhenTheWorkoutEnded) {
  EXPECT_EQ(made(setOf(kUpper, "bench-press", 3, 75, 10)),
            "Added set 3 of Barbell bench press to Upper A of yesterday: 75 kg × 10.");
  // Stops the test here if the set is missing, since the next line reads the third one.
  ASSERT_EQ(upper().exercises[0].sets.size(), 3u);
  // The id can be compared exactly because ids are predictable in these tests. The new set has no
  // target, unlike the fixture's own.
  EXPECT_EQ(upper().exercises[0].sets[2],
            (SessionSet{"00000001-0000-4000-8000-000000000000", 75.0, 10, std::nullopt, ended}));

  // A workout without an end: the new set is done when it began.
  EXPECT_EQ(made(setOf(kToday, "bench-press", 2, 70, 8)), "Added set 2 of Barbell bench press to Push of today: 70 kg × 8.");
  // 07:00 is when Push began.
  EXPECT_EQ(data.sessions[2].exercises[0].sets[1].completedAt, at(2026, 12, 25, 7, 0));

  // A lift new to the workout: a new entry at the end with the lift's rest, its id in the
  // structure when the workout keeps one.
  struct NewLift {
    std::string exercise;
    int64_t rest;
  };
  // The rest times differ from lift to lift and from the fixture's 150, so they can only come from
  // the lift's definition. The back squat is in Legs already but new to Upper A, which is what
  // counts.
  for (const NewLift& lift : {NewLift{"cable-fly", 75}, NewLift{"back-squat", 180}, NewLift{"seated-cable-row", 120}}) {
    SCOPED_TRACE(lift.exercise);
    made(setOf(kUpper, lift.exercise, 1, 20, 12));
    // Fetched anew in each round: adding the next entry may move the list and leave an older
    // reference dangling.
    const SessionExercise& added = upper().exercises.back();
    EXPECT_EQ(added.exerciseID, lift.exercise);
    EXPECT_EQ(added.restSeconds, lift.rest);
    EXPECT_EQ(added.phase, SessionPhase::normal());
    EXPECT_TRUE(added.previous.empty());
    EXPECT_EQ(added.headline, "");
    EXPECT_EQ(added.swappedOut, std::nullopt);
    ASSERT_EQ(added.sets.size(), 1u);
    // The end of the workout, not the moment of the correction.
    EXPECT_EQ(added.sets[0].completedAt, ended);
    EXPECT_EQ(upper().structure->back(), lift.exercise);
  }
  // The three lifts of the fixture and the three added in the loop.
  EXPECT_EQ(upper().structure->size(), 6u);
  EXPECT_EQ(made(setOf(kLegs, "cable-fly", 1, 20, 12)), "Added set 1 of Cable fly to Legs of Sun 20 Dec: 20 kg × 12.");
  // A workout without a structure does not gain one when a lift is added.
  EXPECT_EQ(data.sessions[1].structure, std::nullopt);
  // A lift whose entry has no sets takes its set 1 there.
  made(setOf(kLegs, "leg-press", 1, 120, 10));
  // The set went into the empty entry at index 1.
  EXPECT_EQ(data.sessions[1].exercises[1].sets.size(), 1u);
  // Back squat, leg press and the cable fly added above; a second leg press entry would make it
  // four.
  EXPECT_EQ(data.sessions[1].exercises.size(), 3u);
}

// In a finished workout the flag is ignored when the lift is looked up, unlike when a set is
// logged in the workout in progress.
TEST_F(CorrectWorkoutTest, ASwappedOutEntryIsCorrectedLikeAnyOther) {
  data.sessions[0].exercises[0].swappedOut = true;
  EXPECT_EQ(made(setOf(kUpper, "bench-press", 1, 85, 5)),
            "Set 1 of Barbell bench press in Upper A of yesterday is now 85 kg × 5.");
  EXPECT_EQ(upper().exercises[0].sets[0].weight, 85);
  EXPECT_EQ(made(removeSetOf(kUpper, "bench-press", 2)), "Took set 2 of Barbell bench press out of Upper A of yesterday.");
  EXPECT_EQ(upper().exercises[0].sets.size(), 1u);
}

// Removes a set from a lift that has another, then the only set of a lift, which takes its entry
// along.
TEST_F(CorrectWorkoutTest, TakesASetOutAndTheLiftWithItsLastSet) {
  EXPECT_EQ(made(removeSetOf(kUpper, "bench-press", 1)), "Took set 1 of Barbell bench press out of Upper A of yesterday.");
  ASSERT_EQ(upper().exercises[0].sets.size(), 1u);
  // The former set 2 has moved up and is now set 1, so a further removal would have to use the new
  // number.
  EXPECT_EQ(upper().exercises[0].sets[0].id, "S2");
  EXPECT_EQ(made(removeSetOf(kUpper, "lat-pulldown", 1)), "Took set 1 of Lat pulldown out of Upper A of yesterday.");
  ASSERT_EQ(upper().exercises.size(), 2u);
  // Pull-up moved from index 2 to 1 when the lat pulldown left.
  EXPECT_EQ(upper().exercises[1].exerciseID, "pull-up");
  // The lat pulldown is still listed although its entry is gone.
  EXPECT_EQ(upper().structure, (std::vector<std::string>{"bench-press", "lat-pulldown", "pull-up"}));
}

// Upper A has four sets, but the pull-up was never done, so the sentence says 3.
TEST_F(CorrectWorkoutTest, RemovesTheWorkoutWithoutATombstone) {
  // Only the done sets are counted.
  EXPECT_EQ(made(removeOf(unicode::toLower(kUpper))), "Removed Upper A of yesterday with its 3 sets.");
  // Push holds one open set, which is why it reads 0 sets.
  EXPECT_EQ(made(removeOf(kToday)), "Removed Push of today with its 0 sets.");
  ASSERT_EQ(data.sessions.size(), 1u);
  EXPECT_EQ(data.sessions[0].id, kLegs);
  // Its only set cannot be taken out by itself, but the workout as a whole can go.
  EXPECT_EQ(made(removeOf(kLegs)), "Removed Legs of Sun 20 Dec with its 1 set.");
  EXPECT_TRUE(data.sessions.empty());
  EXPECT_TRUE(data.deleted.empty());
  // Emptying the history leaves the workout in progress in place.
  EXPECT_TRUE(data.activeSession.has_value());
}

// The three starts lie around midnight, where counting hours and counting days give different
// answers.
TEST(SessionLabel, NamesTheDayTheWorkoutStarted) {
  WorkoutSession s = WorkoutSession::make(kUpper, std::nullopt, "Upper A", at(2026, 12, 23, 23, 30), std::nullopt, {},
                                          std::nullopt);
  // Ten past midnight: 23:30 on the 23rd is only 24 hours and 40 minutes back, yet two calendar
  // days, so the label gives the date instead of "yesterday".
  const Date now = at(2026, 12, 25, 0, 10);
  EXPECT_EQ(Changes::sessionLabel(s, now, testing::berlin()), "Upper A of Wed 23 Dec");
  s.startedAt = at(2026, 12, 24, 0, 0);
  EXPECT_EQ(Changes::sessionLabel(s, now, testing::berlin()), "Upper A of yesterday");
  // Midnight belongs to the day it begins, so this start is already today.
  s.startedAt = at(2026, 12, 25, 0, 0);
  EXPECT_EQ(Changes::sessionLabel(s, now, testing::berlin()), "Upper A of today");
}

}  // namespace
}  // namespace kova
