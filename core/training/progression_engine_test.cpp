/*
 * Checks how one lift's next session is chosen and built, from the rule picked by days away,
 * intent and ramp phase down to the sets, texts and evidence ids. `Session` holds the history and
 * the settings; a test changes the fields it needs, and `on` or `at` turns them into one
 * `prescribe` call. Rules that take a context and a reference log are also called directly where
 * that states a case more simply. Days are plain numbers on a UTC calendar, except in the
 * summer-time test, which needs a real time zone.
 */
#include "core/training/progression_engine.h"

#include <gtest/gtest.h>

#include "core/training/engine_test_support.h"

namespace kova {
namespace {

using namespace engine_test;

// The numbers follow from the default range of 8 to 12: its middle is 10 reps, and 3 more in
// reserve for a compound lift make a load for about 13.
const char kFindReason[] =
    "No history for this lift yet. Pick a load you could lift about 13 times, do 10, and log how "
    "many more you had. The next session is built from that.";
// This comes before the progression's own reason when a ramp ended badly, so the test that expects
// it joins the two texts with a space.
const char kRampNote[] =
    "The ramp felt harder than planned, so the plan continues from what you did last time.";
// Shared by two tests: one checks the rule itself, the other that a maintenance day leaves out the
// note about a failed ramp.
const char kMaintenanceReason[] =
    "Maintenance: your usual load with about a third of the sets. Keeping the load heavy is what "
    "holds muscle while volume is down.";

// The default lift's history on the given days, and its prescription on day `today`.
struct Session {
  ExerciseDefinition exercise = barbellLift();
  ExerciseTuning tuned = tuning();
  std::vector<ExerciseLog> history;
  int sets = 3;
  LifterState who = lifter();
  SessionIntent intent = SessionIntent::standard;
  // Empty means the muscle was never trained, so the gap equals the days away. A number can
  // shorten the gap but not lengthen it.
  std::optional<int> daysSinceMuscle;

  // UTC has no clock changes, so the days away are the plain difference between `today` and the
  // day of the last log.
  Prescription on(int today) const { return at(day(today), Calendar::utc()); }
  Prescription at(Date now, const Calendar& calendar) const {
    // The fields are read at the moment of the call, so a test may change the intent or the
    // history and ask again on the same session.
    return ProgressionEngine::prescribe(exercise, tuned, history, sets, who, intent,
                                        daysSinceMuscle, now, calendar);
  }
};

// Three sets of 100 kg × 10 at 2 in reserve on day 0.
Session usualSession() {
  // Ten reps lie inside the range of 8 to 12 with room to climb. Without a gap or a special intent
  // this history therefore gives "Add a rep", which makes any other rule easy to tell apart by its
  // headline.
  Session s;
  s.history = {log(sets(3, set(100, 10, 2)), SessionPhase::normal(), day(0))};
  return s;
}

// With a starting weight the sets carry a load and the headline names it; without one the weight
// stays empty and the lifter picks the load. In both cases the reps are the middle of the range.
TEST(FindWeight, AsksForALoadOrStartsAtTheStartingWeight) {
  ExerciseDefinition perHand = dumbbellIsolation();
  struct Case {
    ExerciseDefinition exercise;
    ExerciseTuning tuned;
    // Empty when the lifter is to find the load, which differs from a prescribed load of 0.
    std::optional<double> weight;
    int reps, rir;
    const char* headline;
    std::string reason;
  };
  // The weights trace the rounding: 61 goes to 60 on a step of 2.5, 10 is raised to the minimum
  // load of 20, 7 goes up to 8 on a step of 2, and a step of 0 leaves 61.3 as it is. A range of 10
  // to 15 has its middle at 12.5, which becomes 13 reps.
  const Case cases[] = {
      {barbellLift(), tuning(), std::nullopt, 10, 3, "Find your weight", kFindReason},
      {dumbbellIsolation(), tuning(), std::nullopt, 10, 2, "Find your weight",
       "No history for this lift yet. Pick a load you could lift about 12 times, do 10, and log "
       "how many more you had. The next session is built from that."},
      {barbellLift(), tuning({8, 12}, 2.5, 20, 61), 60, 10, 3, "Start at 60 kg",
       "No history for this lift yet. Start at 60 kg for 10 reps and log honestly how many more "
       "you had. The next session is built from that."},
      {barbellLift(), tuning({8, 12}, 2.5, 20, 10), 20, 10, 3, "Start at 20 kg",
       "No history for this lift yet. Start at 20 kg for 10 reps and log honestly how many more "
       "you had. The next session is built from that."},
      {perHand, tuning({10, 15}, 2.0, 0, 7), 8, 13, 2, "Start at 8 kg each",
       "No history for this lift yet. Start at 8 kg each for 13 reps and log honestly how many "
       "more you had. The next session is built from that."},
      {barbellLift(), tuning({1, 1}, 0, 0, 61.3), 61.3, 1, 3, "Start at 61.3 kg",
       "No history for this lift yet. Start at 61.3 kg for 1 reps and log honestly how many more "
       "you had. The next session is built from that."},
  };
  for (const Case& c : cases) {
    Prescription p = ProgressionEngine::findWeight(context(c.exercise, c.tuned));
    ASSERT_EQ(p.sets.size(), 3u) << c.headline;
    for (const SetTarget& t : p.sets) {
      // The whole target is compared, so the untouched rep range and the unset last flag are
      // checked on every set too.
      EXPECT_EQ(t, (SetTarget{c.weight, c.reps, c.tuned.repRange, c.rir, false})) << c.headline;
    }
    EXPECT_EQ(p.action, ProgressionAction::findWeight);
    EXPECT_EQ(p.phase, SessionPhase::calibration());
    EXPECT_EQ(p.headline, c.headline);
    EXPECT_EQ(p.reason, c.reason);
    EXPECT_EQ(p.evidenceIDs, (std::vector<std::string>{"rirScale"}));
    EXPECT_FALSE(p.stalled);
  }
}

// Neither intent nor recent work for the muscle matters before there is a logged set, because the
// other rules all need a reference log.
TEST(Prescribe, FindsTheWeightWithoutLoggedSetsWhateverElseHolds) {
  for (SessionIntent intent : {SessionIntent::standard, SessionIntent::maintenance, SessionIntent::deload}) {
    for (std::optional<int> muscle : {std::optional<int>(), std::optional<int>(3)}) {
      Session s;
      s.intent = intent;
      s.daysSinceMuscle = muscle;
      EXPECT_EQ(s.on(100).reason, kFindReason);
      // Logs without sets don't count as history. If they did, the deload of day 90 would set the
      // days away to 10 and could lead to the short-gap rule.
      s.history = {log({}, SessionPhase::normal(), day(0)), log({}, SessionPhase::deload(), day(90))};
      s.sets = 0;  // raised to 1
      Prescription p = s.on(100);
      EXPECT_EQ(p.reason, kFindReason);
      EXPECT_EQ(p.sets.size(), 1u);
    }
  }
}

// The sets are halved upwards, so 5 become 3 and 3 become 2, and even 0 asked gives one set.
TEST(DeloadConsensus, HalvesTheSetsAndLightensTheLoad) {
  // Only the two sets at 100 kg are top sets. The first gives the load, 0.9 × 100 = 90, and its 14
  // reps are cut to 12, the top of the range; the set at 80 kg has no say.
  ExerciseLog reference = log({set(100, 14, 2), set(100, 12, 1), set(80, 15, 2)});
  for (auto [asked, built] : {std::pair{5, 3}, {1, 1}, {4, 2}, {3, 2}, {0, 1}}) {
    Prescription p = ProgressionEngine::deloadConsensus(context(barbellLift(), tuning(), asked), reference);
    ASSERT_EQ(p.sets.size(), static_cast<std::size_t>(built)) << asked;
    for (const SetTarget& t : p.sets) EXPECT_EQ(t, (SetTarget{90, 12, {8, 12}, 4, false}));
    EXPECT_EQ(p.action, ProgressionAction::deload);
    EXPECT_EQ(p.phase, SessionPhase::deload());
    EXPECT_EQ(p.headline, "Lighter today");
    EXPECT_EQ(p.reason,
              "Several lifts have stalled together, so today is lighter: half the sets, a slightly "
              "lower load, and well short of failure. Next session picks up from your last full "
              "effort.");
    EXPECT_EQ(p.evidenceIDs, (std::vector<std::string>{"deloadConsensus", "deload"}));
  }
  // Reps at or below zero are raised to 1, and the range widened down to them.
  Prescription zero = ProgressionEngine::deloadConsensus(context(), log({set(100, 0, 2)}));
  EXPECT_EQ(zero.sets[0].reps, 1);
  EXPECT_EQ(zero.sets[0].repRange, (ClosedRange{1, 12}));
  // A reference without sets has no load to scale, so the rule falls back to finding the weight.
  EXPECT_EQ(ProgressionEngine::deloadConsensus(context(), log({})).reason, kFindReason);
}

// The last log is 60 days old, enough for a return ramp, yet the deload intent is looked at first.
TEST(Prescribe, ADeloadDayWinsOverALongBreakAndBuildsOnTheLastFullSession) {
  Session s;
  s.intent = SessionIntent::deload;
  s.history = {log(sets(3, set(100, 10, 2)), SessionPhase::normal(), day(0)),
               log(sets(2, set(90, 10, 4)), SessionPhase::deload(), day(7))};
  // Half of the 3 sets asked for is 1.5, rounded up to 2. The two sets of the earlier deload are
  // not the source of that number.
  Prescription p = s.on(67);
  EXPECT_EQ(p.headline, "Lighter today");
  EXPECT_EQ(p.sets.size(), 2u);
  EXPECT_EQ(p.sets[0].weight, std::optional<double>(90));  // 0.9 × 100, not 0.9 × 90
  EXPECT_EQ(p.sets[0].reps, 10);

  // When every log is a deload the last one is the reference: 0.9 × 90 rounds down to 80.
  s.history[0].phase = SessionPhase::deload();
  EXPECT_EQ(s.on(67).sets[0].weight, std::optional<double>(80));
}

// Load and reps are held at 100 kg × 10 on all sets, with one rep less in reserve on the last.
TEST(Maintenance, HoldsTheTopSetWithTheUsualReserves) {
  Session s = usualSession();
  s.intent = SessionIntent::maintenance;
  // This lighter set is not a top set. Its 12 reps must not reach the prescription, which stays at
  // 10.
  s.history[0].sets.push_back(set(80, 12, 2));
  Prescription p = s.on(15);  // a maintenance day comes before the short-gap rule
  EXPECT_EQ(weightsOf(p.sets), (std::vector<std::optional<double>>(3, 100.0)));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{10, 10, 10}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{2, 2, 1}));
  EXPECT_EQ(p.action, ProgressionAction::maintain);
  EXPECT_EQ(p.phase, SessionPhase::maintenance());
  EXPECT_EQ(p.headline, "Hold your numbers");
  EXPECT_EQ(p.reason, kMaintenanceReason);
  EXPECT_EQ(p.evidenceIDs, (std::vector<std::string>{"maintenance"}));
  EXPECT_FALSE(p.stalled);
}

// Each set is matched with the top set in the same place, so the drop from 10 to 8 reps is
// repeated instead of asking for 10 on every set.
TEST(ShortGap, MatchesLastTimeSetBySet) {
  Session s;
  // One set more than there are top sets. The fourth takes the 8 reps of the third and not the 12
  // reps logged at 80 kg.
  s.sets = 4;
  s.history = {log({set(100, 10, 2), set(100, 9, 1), set(100, 8, 1), set(80, 12, 2)},
                   SessionPhase::normal(), day(0))};
  Prescription p = s.on(12);
  EXPECT_EQ(weightsOf(p.sets), (std::vector<std::optional<double>>(4, 100.0)));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{10, 9, 8, 8}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{2, 2, 2, 1}));
  EXPECT_EQ(p.action, ProgressionAction::hold);
  EXPECT_EQ(p.phase, SessionPhase::normal());
  EXPECT_EQ(p.headline, "Match last time");
  EXPECT_EQ(p.reason,
            "12 days since you trained this. A gap that short does not cost strength, so match last "
            "time today and push on next session.");
  EXPECT_EQ(p.evidenceIDs, (std::vector<std::string>{"detraining"}));
}

// Needs both conditions: a gap below 10 days, because the muscle was trained, and at least 28 days
// without the lift itself.
TEST(EaseBack, StartsSlightlyLighterWhenOnlyTheLiftWasMissed) {
  Session s = usualSession();
  // The gap is the smaller of 30 and 5, so neither the ramp nor the short-gap rule applies. The
  // days away remain 30, and that is the number the reason names.
  s.daysSinceMuscle = 5;
  Prescription p = s.on(30);
  EXPECT_EQ(weightsOf(p.sets), (std::vector<std::optional<double>>(3, 95.0)));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{10, 10, 10}));
  // The usual reserves of 2, 2 and 1 with one more rep each.
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(p.action, ProgressionAction::hold);
  EXPECT_EQ(p.phase, SessionPhase::normal());
  EXPECT_EQ(p.headline, "Ease back in");
  EXPECT_EQ(p.reason,
            "You have kept training this muscle but have not done this lift in 30 days. Start "
            "slightly lighter while the movement comes back.");
  EXPECT_TRUE(p.evidenceIDs.empty());

  // The reps are brought into the range.
  EXPECT_EQ(ProgressionEngine::easeBack(context(), log({set(100, 14, 2)}), 30).sets[0].reps, 12);
  // Five reps lie under the range and are raised to 8, where the deload rule would keep low reps
  // and widen the range instead.
  EXPECT_EQ(ProgressionEngine::easeBack(context(), log({set(100, 5, 2)}), 30).sets[0].reps, 8);
}

// Each case uses the same history and changes only the day, the muscle's days and the intent, so a
// different headline can come only from the order and limits of the rules.
TEST(Prescribe, ChoosesTheRuleFromTheDaysAwayAndTheMuscle) {
  struct Case {
    int today;
    std::optional<int> muscle;
    SessionIntent intent;
    const char* headline;
    // Only the start of the reason is compared. That is enough to see which count of days the text
    // names.
    std::string reasonStart;
  };
  const SessionIntent standard = SessionIntent::standard;
  // The pairs sit on the limits: 9 and 10, 20 and 21, 41 and 42, 27 and 28 days. With 40 days
  // away, a muscle count of 25 starts a ramp at 90% that names 25 days, and one of 12 gives a
  // short gap although the lift itself was missed for over 28 days. At 30 days the ramp comes
  // before a maintenance intent, at 15 days maintenance comes before the short gap.
  const Case cases[] = {
      {9, std::nullopt, standard, "Add a rep", "Same load as last time"},
      {10, std::nullopt, standard, "Match last time", "10 days since"},
      {20, std::nullopt, standard, "Match last time", "20 days since"},
      {21, std::nullopt, standard, "Restart at 90%", "21 days since"},
      {30, std::nullopt, standard, "Restart at 90%", "30 days since"},
      {41, std::nullopt, standard, "Restart at 90%", "41 days since"},
      {42, std::nullopt, standard, "Restart at 80%", "42 days since"},
      {90, std::nullopt, standard, "Restart at 70%", "90 days since"},
      {30, 5, standard, "Ease back in", "You have kept training this muscle but have not done this lift in 30 days."},
      {28, 9, standard, "Ease back in", "You have kept training this muscle but have not done this lift in 28 days."},
      {27, 9, standard, "Add a rep", "Same load"},
      {12, 3, standard, "Add a rep", "Same load"},
      {40, 25, standard, "Restart at 90%", "25 days since"},
      {40, 12, standard, "Match last time", "12 days since"},
      {30, 40, standard, "Restart at 90%", "30 days since"},  // a larger muscle count is ignored
      {30, std::nullopt, SessionIntent::maintenance, "Restart at 90%", "30 days since"},
      {15, std::nullopt, SessionIntent::maintenance, "Hold your numbers", "Maintenance:"},
      {3, std::nullopt, SessionIntent::maintenance, "Hold your numbers", "Maintenance:"},
      {-4, std::nullopt, standard, "Add a rep", "Same load"},  // a log after now counts 0 days
  };
  for (const Case& c : cases) {
    Session s = usualSession();
    s.daysSinceMuscle = c.muscle;
    s.intent = c.intent;
    Prescription p = s.on(c.today);
    EXPECT_EQ(p.headline, c.headline) << c.today;
    EXPECT_EQ(p.reason.substr(0, c.reasonStart.size()), c.reasonStart) << c.today;
  }
}

// Two different logs matter here: the deload of day 0 starts the count of 30 days, while the base
// comes from 100 kg × 8, the strongest log that is not a deload.
TEST(Prescribe, StartsAReturnRampFromTheStrongestRecentSession) {
  Session s;
  s.sets = 4;
  s.history = {log(sets(3, set(95, 8, 2)), SessionPhase::normal(), day(-10)),
               log(sets(3, set(100, 8, 2)), SessionPhase::normal(), day(-5)),
               log(sets(2, set(90, 8, 4)), SessionPhase::deload(), day(0))};
  Prescription p = s.on(30);
  // Four sets were asked for, but a step at 90% drops one, so three remain at 0.9 × 100 = 90 kg.
  EXPECT_EQ(weightsOf(p.sets), (std::vector<std::optional<double>>(3, 90.0)));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{8, 8, 8}));
  EXPECT_EQ(reservesOf(p.sets), (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(p.action, ProgressionAction::returning);
  // The phase stores the full base of 100 kg × 8 and not the lighter load of the day; the next
  // session needs it to know where the ramp leads.
  EXPECT_EQ(p.phase, SessionPhase::returning(0, 3, 100, 8));
  EXPECT_EQ(p.headline, "Restart at 90%");
  EXPECT_EQ(p.reason,
            "30 days since you trained this. Strength comes back much faster than it was built, so "
            "you restart at 90% and are back at 100 kg in 2 more sessions.");
  EXPECT_EQ(p.evidenceIDs, (std::vector<std::string>{"retraining", "periodic", "detraining"}));
  EXPECT_FALSE(p.stalled);
}

// Berlin moves its clocks forward between the two dates. With the hour lost there and the earlier
// time of day, 21 calendar days last two hours less than 21 × 24 hours.
TEST(Prescribe, CountsCalendarDaysAcrossTheChangeToSummerTime) {
  const Calendar berlin = *Calendar::named("Europe/Berlin");
  Date last = *berlin.date(2025, 3, 29, 10, 0);
  Date now = *berlin.date(2025, 4, 19, 9, 0);
  ASSERT_LT(now - last, 21 * 86400.0);  // seconds ÷ 86,400 would give 20 days
  Session s;
  s.history = {log(sets(3, set(100, 8, 2)), SessionPhase::normal(), last)};
  Prescription p = s.at(now, berlin);
  EXPECT_EQ(p.headline, "Restart at 90%");
  EXPECT_EQ(p.reason,
            "21 days since you trained this. Strength comes back much faster than it was built, so "
            "you restart at 90% and are back at 100 kg in 2 more sessions.");
  EXPECT_EQ(p.phase, SessionPhase::returning(0, 3, 100, 8));
  // One day earlier in the same calendar is a short gap.
  EXPECT_EQ(s.at(now - 86400, berlin).headline, "Match last time");
}

// The last log is three days old and on a ramp, so its stage and number of steps decide what
// follows, not the gap. Three sets with 2 in reserve are an ordinary ramp session, which moves up
// exactly one step.
TEST(Prescribe, GoesOnWithARunningRamp) {
  struct Case {
    SessionPhase phase;
    const char* headline;
    double weight;
  };
  // Stages count from 0 and headlines from 1, so stage 0 leads to "Step 2". Logged step counts of
  // 2 and 7 match no ramp here: 2 goes on with the ramp of three steps and 7 with that of five.
  const Case cases[] = {
      {SessionPhase::returning(0, 3, 100, 8), "Step 2 of 3 back up", 95},
      {SessionPhase::returning(0, 2, 100, 8), "Step 2 of 3 back up", 95},
      {SessionPhase::returning(1, 4, 100, 8), "Step 3 of 4 back up", 95},
      {SessionPhase::returning(0, 4, 100, 8), "Step 2 of 4 back up", 90},
      {SessionPhase::returning(0, 5, 100, 8), "Step 2 of 5 back up", 80},
      {SessionPhase::returning(0, 7, 100, 8), "Step 2 of 5 back up", 80},
      {SessionPhase::returning(1, 3, 100, 8), "Back to full load", 100},
  };
  for (const Case& c : cases) {
    Session s;
    s.history = {log(sets(3, set(100, 8, 2)), SessionPhase::normal(), day(0)),
                 log(sets(3, set(90, 8, 2)), c.phase, day(40))};
    Prescription p = s.on(43);
    EXPECT_EQ(p.headline, c.headline);
    EXPECT_EQ(p.sets[0].weight, std::optional<double>(c.weight)) << c.headline;
    EXPECT_EQ(p.action, ProgressionAction::returning);
  }
}

// Five reps against a base of 8 with nothing in reserve end the ramp early, and the progression
// then works from the 90 kg set.
TEST(Prescribe, TellsTheProgressionWhenARampEndedBadly) {
  Session s;
  s.history = {log(sets(3, set(100, 8, 2)), SessionPhase::normal(), day(0)),
               log(sets(3, set(90, 5, 0)), SessionPhase::returning(0, 3, 100, 8), day(40))};
  Prescription p = s.on(43);
  EXPECT_EQ(p.headline, "Drop 15 kg");
  EXPECT_EQ(p.reason,
            std::string(kRampNote) +
                " You got 5 reps at 90 kg with nothing left, under your 8 to 12 range. A lighter "
                "load puts you back where reps can climb.");
  // The other rules drop the note.
  s.intent = SessionIntent::maintenance;
  EXPECT_EQ(s.on(43).reason, kMaintenanceReason);
  s.intent = SessionIntent::standard;
  // Twelve days after the ramp session the gap limit of 10 is passed, so the short-gap text stands
  // without the note. The comparison covers its first 12 characters.
  EXPECT_EQ(s.on(52).reason.substr(0, 12), "12 days sinc");

  // A ramp that finished well goes on to the progression without a word.
  Session finished;
  // Stage 2 of 3 is the last step, so the ramp is complete and there is nothing to explain.
  finished.history = {log(sets(3, set(100, 8, 2)), SessionPhase::returning(2, 3, 100, 8), day(40))};
  EXPECT_EQ(finished.on(43).reason,
            "Same load as last time, one more rep where you can. When every set reaches 12, the "
            "load goes up.");
}

// The logs are given out of order, with an empty one among them. Taking the first or last element
// would pick a deload or the older 97.5 kg session instead of 100 kg × 10.
TEST(Prescribe, SortsTheHistoryAndBuildsOnTheLastFullSession) {
  Session s;
  s.history = {log(sets(2, set(90, 10, 4)), SessionPhase::deload(), day(4)),
               log({}, SessionPhase::normal(), day(6)),
               log(sets(3, set(100, 10, 2)), SessionPhase::normal(), day(0)),
               log(sets(3, set(97.5, 10, 2)), SessionPhase::normal(), day(-3))};
  Prescription p = s.on(7);
  EXPECT_EQ(p.headline, "Add a rep");
  EXPECT_EQ(weightsOf(p.sets), (std::vector<std::optional<double>>(3, 100.0)));
  EXPECT_EQ(repsOf(p.sets), (std::vector<int>{11, 11, 11}));
  // Days away count from the deload, the last log: 3 days, not 7.
  EXPECT_EQ(s.on(13).headline, "Add a rep");
  // Day 14 is 10 days after the deload but only 8 after the empty log of day 6, so this also shows
  // that a log without sets does not shorten the time away.
  EXPECT_EQ(s.on(14).headline, "Match last time");
}

}  // namespace
}  // namespace kova
