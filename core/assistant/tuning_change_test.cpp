/*
 * Tests `tuneExercise` through `Changes::apply` and `tuningText` directly. The refusal table
 * relies on `expectRefused` to compare both the sentence and the document's encoded bytes, and the
 * other fixture tests use `made`, which also checks that the change was applied. Changes within a
 * test build on each other through the shared `data`, so the order of the calls matters.
 */
#include "core/assistant/tuning_change.h"

#include <gtest/gtest.h>

#include "core/assistant/training_changes_test_support.h"
#include "core/training/exercise_library.h"

namespace kova {
namespace {

using C = Change;
using testing::RefusedCase;

// Romanian deadlift: a barbell compound lift, 6 to 10 reps, 2.5 kg steps, 20 kg at least.
const std::string kRDL = "romanian-deadlift";

// Builds tuning changes that set one thing at a time. The positional values are lowest reps,
// highest reps, load step, starting weight and the flag for the usual numbers; cases that need a
// combination write the braces out themselves.
class TuneExerciseTest : public testing::TrainingChangeTest {
 protected:
  static C tune(std::string exercise, TuningChange tuning) { return C::TuneExercise{std::move(exercise), tuning}; }
  static TuningChange range(int64_t low, int64_t high) { return {low, high, std::nullopt, std::nullopt, false}; }
  static TuningChange step(double kg) { return {std::nullopt, std::nullopt, kg, std::nullopt, false}; }
  static TuningChange start(double kg) { return {std::nullopt, std::nullopt, std::nullopt, kg, false}; }
  static TuningChange usual() { return {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true}; }
};

TEST_F(TuneExerciseTest, RefusesInTheOrderOfItsChecks) {
  const std::string rangeSentence = "A rep range lies between 1 and 50 reps, with its ends at least 2 apart.";
  const std::string stepSentence = "The weight goes up in steps of 0.25 to 25 kg.";
  // This change and the three after it each break two rules at once, so the sentence that comes
  // back shows which check runs first.
  TuningChange usualWithRange = range(8, 12);
  usualWithRange.usual = true;
  // One end missing, and a step of 0.1 below the smallest allowed 0.25.
  TuningChange oneEndBadStep{8, std::nullopt, 0.1, std::nullopt, false};
  // Ends only 1 apart, with the same step of 0.1.
  TuningChange badRangeBadStep{8, 9, 0.1, std::nullopt, false};
  // A step of 30 is above 25, and a start of 5 kg is below the barbell's 20.
  TuningChange badStepBadStart{std::nullopt, std::nullopt, 30.0, 5.0, false};
  expectRefused({
      {"a name, not an id", tune("Romanian Deadlift", usual()), "Kova has no lift \"Romanian Deadlift\"."},
      {"unknown lift before the usual conflict", tune("zercher-squat", usualWithRange),
       "Kova has no lift \"zercher-squat\"."},
      {"usual with new numbers", tune(kRDL, usualWithRange),
       "Going back to the usual numbers cannot be combined with new ones."},
      {"only the start weight beside usual", tune(kRDL, {std::nullopt, std::nullopt, std::nullopt, 60.0, true}),
       "Going back to the usual numbers cannot be combined with new ones."},
      {"lowest end alone", tune(kRDL, {8, std::nullopt, std::nullopt, std::nullopt, false}),
       "A rep range has two ends: give the lowest and the highest number of reps."},
      {"one end before the step", tune(kRDL, oneEndBadStep),
       "A rep range has two ends: give the lowest and the highest number of reps."},
      {"ends 1 apart", tune(kRDL, range(8, 9)), rangeSentence},
      {"ends reversed", tune(kRDL, range(10, 8)), rangeSentence},
      {"0 reps", tune(kRDL, range(0, 5)), rangeSentence},
      {"51 reps", tune(kRDL, range(49, 51)), rangeSentence},
      {"range before the step", tune(kRDL, badRangeBadStep), rangeSentence},
      {"step 0.2", tune(kRDL, step(0.2)), stepSentence},
      {"step 25.5", tune(kRDL, step(25.5)), stepSentence},
      {"step before the start weight", tune(kRDL, badStepBadStart), stepSentence},
      {"below the barbell's 20 kg", tune(kRDL, start(15)), "15 kg is not a weight Romanian deadlift can start from."},
      {"over 1000 kg", tune(kRDL, start(1000.5)), "1000.5 kg is not a weight Romanian deadlift can start from."},
      {"below -150 kg", tune("assisted-pull-up", start(-150.5)),
       "-150.5 kg is not a weight Assisted pull-up can start from."},
  });
  // The fixture starts without tunings, and no refused change may have added one.
  EXPECT_TRUE(data.tunings.empty());
}

TEST_F(TuneExerciseTest, UsualNumbersLeaveNoEntry) {
  // Never tuned: still answered, with the usual numbers and no starting weight.
  EXPECT_EQ(made(tune(kRDL, usual())),
            "Romanian deadlift is back to its usual numbers: 6 to 10 reps, the weight goes up in steps of 2.5 kg.");
  EXPECT_TRUE(data.tunings.empty());

  made(tune(kRDL, range(8, 12)));
  // Makes sure there is an entry to remove; otherwise the next check would only repeat the case of
  // a lift never tuned.
  ASSERT_EQ(data.tunings.count(kRDL), 1u);
  EXPECT_EQ(made(tune(kRDL, usual())),
            "Romanian deadlift is back to its usual numbers: 6 to 10 reps, the weight goes up in steps of 2.5 kg.");
  EXPECT_TRUE(data.tunings.empty());

  // Numbers that come out equal to the usual ones remove the entry too; the message still names
  // them.
  made(tune(kRDL, step(5)));
  // The step of 5 above created an entry. Back at 2.5 the tuning equals the defaults, so the entry
  // goes although `usual` was not asked for.
  EXPECT_EQ(made(tune(kRDL, step(2.5))), "Romanian deadlift: 6 to 10 reps, the weight goes up in steps of 2.5 kg.");
  EXPECT_TRUE(data.tunings.empty());
  // Here no entry exists beforehand: giving the usual range as if it were new must not create one.
  EXPECT_EQ(made(tune(kRDL, range(6, 10))), "Romanian deadlift: 6 to 10 reps, the weight goes up in steps of 2.5 kg.");
  EXPECT_TRUE(data.tunings.empty());
}

TEST_F(TuneExerciseTest, NewNumbersReplaceOnlyWhatIsGiven) {
  // Range and starting weight together, without a step: the usual 2.5 kg is filled in and named.
  EXPECT_EQ(made(tune(kRDL, {8, 10, std::nullopt, 62.5, false})),
            "Romanian deadlift: 8 to 10 reps, the weight goes up in steps of 2.5 kg, starting from 62.5 kg.");
  // Only a new step: the tuned range and starting weight stay and are named.
  EXPECT_EQ(made(tune(kRDL, step(1.25))),
            "Romanian deadlift: 8 to 10 reps, the weight goes up in steps of 1.25 kg, starting from 62.5 kg.");
  EXPECT_EQ(made(tune(kRDL, start(60))),
            "Romanian deadlift: 8 to 10 reps, the weight goes up in steps of 1.25 kg, starting from 60 kg.");
  // The third value, 20, is the minimum load. No change can set it; it comes from the lift's
  // defaults and is carried along in the stored tuning.
  const ExerciseTuning expected{{8, 10}, 1.25, 20, 60.0};
  EXPECT_EQ(data.tunings.at(kRDL), expected);

  // The ends of each bound are accepted.
  EXPECT_EQ(made(tune(kRDL, {1, 50, 0.25, 20.0, false})),
            "Romanian deadlift: 1 to 50 reps, the weight goes up in steps of 0.25 kg, starting from 20 kg.");
  // Narrowest span, 2 reps, at the top of the range, with the largest step and the heaviest start.
  // The check before it covers the widest range, the smallest step and a start exactly at the
  // lift's minimum.
  EXPECT_EQ(made(tune(kRDL, {48, 50, 25.0, 1000.0, false})),
            "Romanian deadlift: 48 to 50 reps, the weight goes up in steps of 25 kg, starting from 1000 kg.");
  // The minimum load stays the lift's own: the assisted pull-up starts from assistance.
  EXPECT_EQ(made(tune("assisted-pull-up", start(-40))),
            "Assisted pull-up: 6 to 10 reps, the weight goes up in steps of 5 kg, starting from -40 kg.");
  // A start of -40 kg leaves the minimum at -150, so a later change could still go lower.
  EXPECT_EQ(data.tunings.at("assisted-pull-up").minimumLoad, -150);
}

TEST(TuningText, WritesItsNumbersWithFormatNumber) {
  EXPECT_EQ(Changes::tuningText(6, 10, std::nullopt, 2.5), "6 to 10 reps, the weight goes up in steps of 2.5 kg");
  EXPECT_EQ(Changes::tuningText(8, 12, -40.0, 2),
            "8 to 12 reps, the weight goes up in steps of 2 kg, starting from -40 kg");
  // Weights are written with at most two decimals here. 1.255 has no exact binary form and is held
  // slightly below that value, which fits 1.25 rather than 1.26.
  EXPECT_EQ(Changes::tuningText(8, 12, 62.254, 1.255),
            "8 to 12 reps, the weight goes up in steps of 1.25 kg, starting from 62.25 kg");
}

}  // namespace
}  // namespace kova
