/*
 * Checks the refusals, messages and stored results of renaming a program, and the two text helpers
 * behind it. The fixture sets up four workouts whose ids differ from their names, and short
 * builder functions keep each change to one line. Inside a test the changes build on each other,
 * so later expectations use names set by earlier calls. Messages are compared in full, which fixes
 * their wording and the order of their sentences.
 */
#include "core/assistant/program_naming_change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/training_changes_test_support.h"

namespace kova {
namespace {

using C = Change;
using testing::RefusedCase;
using W = ProgramNaming::Workout;

// Builds a whole change; `nullopt` for the split leaves the split out of it.
C naming(std::optional<std::string> split, std::vector<W> workouts) {
  return C::RenameProgram{ProgramNaming{std::move(split), std::move(workouts)}};
}
C rename(std::vector<W> workouts) { return naming(std::nullopt, std::move(workouts)); }
// Gives a name and no focus. `focused` does the reverse, so a test can show that the part left out
// stays as it was.
W named(std::string workout, std::string name) { return W{std::move(workout), std::move(name), std::nullopt}; }
W focused(std::string workout, std::string focus) { return W{std::move(workout), std::nullopt, std::move(focus)}; }

class RenameProgramTest : public testing::TrainingChangeTest {
 protected:
  // "Push A" and "Push Day" have different keys, so the program starts without a clash, yet a
  // small edit to another name is enough to cause one.
  RenameProgramTest() {
    data.program = Program{"Push / Pull / Legs", "Three kinds of day.",
                           {WorkoutPlan{"push-a", "Push A", "Chest and shoulders", {PlannedExercise{"bench-press", 3, 2, 1}}},
                            WorkoutPlan{"pull-a", "Pull A", "Back and biceps", {}},
                            WorkoutPlan{"legs", "Legs", "Quads and hamstrings", {}},
                            WorkoutPlan{"push-b", "Push Day", "Triceps", {}}}};
  }

  // Names in program order, which can differ from the order of the entries in a change.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const WorkoutPlan& w : data.program.workouts) out.push_back(w.name);
    return out;
  }
};

TEST_F(RenameProgramTest, RefusesInTheOrderOfItsChecks) {
  const std::string twice = "A workout is named twice. Put its new name and focus under one entry.";
  const std::string noWorkout = "The program has no workout \"Push A\". It has: push-a (Push A), pull-a (Pull A), "
                                "legs (Legs), push-b (Push Day).";
  const std::string noName = "A workout needs a name.";
  const std::string emptyFocus = "The focus of a workout cannot be empty.";
  // Several cases break two rules at once, so the expected message shows which check comes first.
  // In "the split first", for example, the blank split wins over the workout listed twice. The
  // clash cases name the workout that stands earlier in the program first, whichever of the two
  // was renamed: "legs" comes before "push-b", so "Push-day" is named before "Push Day".
  expectRefused({
      {"a blank split", naming(" \n ", {}), "The split needs a name."},
      {"the split first", naming(" ", {named("push-a", "X"), named("push-a", "Y")}), "The split needs a name."},
      {"a workout twice", rename({named("push-a", "X"), focused("push-a", "Y")}), twice},
      {"twice before the lookup", rename({named("nope", "X"), named("nope", "Y")}), twice},
      {"a name, not an id", rename({named("Push A", "X")}), noWorkout},
      {"an earlier entry's refusal wins", rename({named("push-a", " "), named("Push A", "X")}), noName},
      {"an earlier entry's lookup wins", rename({named("Push A", "X"), named("push-a", " ")}), noWorkout},
      {"a blank name", rename({named("legs", "\n")}), noName},
      {"CURRENT", rename({named("legs", "CURRENT")}),
       "\"CURRENT\" is what the workout in progress is called. Choose another name."},
      {"Current!", rename({named("legs", " Current! ")}),
       "\"Current!\" is what the workout in progress is called. Choose another name."},
      {"the name before the focus", rename({W{"legs", "current", " "}}),
       "\"current\" is what the workout in progress is called. Choose another name."},
      {"a blank focus", rename({W{"legs", "Lower", "  "}}), emptyFocus},
      {"a focus before the names are compared", rename({named("legs", "Push A"), focused("pull-a", "")}), emptyFocus},
      {"the same name", rename({named("legs", "Push A")}), "Two workouts would be called Push A. Each needs a name of its own."},
      {"the earlier one named first", rename({named("legs", "Push-day")}),
       "Push-day and Push Day are too alike to tell apart. Each workout needs a name of its own."},
      {"renamed into an earlier one's key", rename({named("push-b", "PUSH A!")}),
       "Push A and PUSH A! are too alike to tell apart. Each workout needs a name of its own."},
      {"nothing differs",
       naming("Push / Pull / Legs", {W{"push-a", "Push A", "Chest and shoulders"}, named("legs", " Legs\n")}),
       "The program is already named like that."},
  });
}

TEST_F(RenameProgramTest, SaysWhatChangedInTheOrderOfItsSteps) {
  // The session was started from "pull-a", which the next change renames, so the closing sentence
  // about the workout in progress is due.
  data.activeSession = WorkoutSession::make("AAAAAAAA-0000-4000-8000-000000000001", "pull-a", "Pull A",
                                            testing::at(2026, 12, 25, 9, 0), std::nullopt, {}, std::nullopt);
  // Taken before the change, to compare ids and lifts afterwards.
  const Program before = data.program;
  // The entries start with "legs" although it is third in the program: the message follows the
  // entries, while the names checked below follow the program.
  EXPECT_EQ(made(naming("Upper / Lower", {W{"legs", "Lower", "Quads."}, named("push-a", "Push"),
                                          named("pull-a", "Pull")})),
            "The split is now Upper / Lower. Renamed Legs to Lower, Push A to Push and Pull A to Pull. The focus of "
            "Lower is now: Quads. The workout in progress keeps the name it started under.");
  EXPECT_EQ(data.program.splitName, "Upper / Lower");
  EXPECT_EQ(data.program.summary, "");
  EXPECT_EQ(names(), (std::vector<std::string>{"Push", "Pull", "Lower", "Push Day"}));
  // The focus keeps its full stop; ids, order and lifts stay.
  EXPECT_EQ(data.program.workouts[2].focus, "Quads.");
  for (std::size_t i = 0; i < before.workouts.size(); ++i) {
    EXPECT_EQ(data.program.workouts[i].id, before.workouts[i].id);
    EXPECT_EQ(data.program.workouts[i].exercises, before.workouts[i].exercises);
  }
  // The session keeps its own copy of the name, so it still reads "Pull A" after the workout
  // became "Pull".
  EXPECT_EQ(data.activeSession->name, "Pull A");

  // A focus of the workout in progress alone says nothing of it; the same split keeps the summary.
  data.program.summary = "Kept.";
  // The split is given again unchanged, so it is not reported and its summary is not cleared.
  EXPECT_EQ(made(naming("Upper / Lower", {focused("pull-a", "Lats")})), "The focus of Pull is now: Lats.");
  EXPECT_EQ(data.program.summary, "Kept.");
  // Three entries but two names in the message: "Triceps" is already the focus of "push-b", so
  // that entry counts as no change.
  EXPECT_EQ(made(rename({focused("push-a", "Chest"), focused("legs", "Legs"), focused("push-b", "Triceps")})),
            "The focus of Push and Lower was rewritten.");
}

TEST_F(RenameProgramTest, ComparesNamesByteForByteAndByKey) {
  // A change of letter case is a rename.
  EXPECT_EQ(made(rename({named("push-a", "push a")})), "Renamed Push A to push a.");
  // "Currently" has the key "currently", not "current", because whole keys are compared and not
  // their beginnings.
  EXPECT_EQ(made(rename({named("legs", "Currently")})), "Renamed Legs to Currently.");

  // Two names that already clash stop every rename that leaves them so, but not a focus.
  data.program.workouts[3].name = "Push-A";
  // "push a" and "Push-A" share the key "push a". The rename of "pull-a" touches neither of them,
  // but the check covers the whole program once any name has changed.
  expectRefused({{"a clash left as it is", rename({named("pull-a", "Pull")}),
                  "push a and Push-A are too alike to tell apart. Each workout needs a name of its own."}});
  EXPECT_EQ(made(rename({focused("push-b", "Arms")})), "The focus of Push-A is now: Arms.");
  // Passes because the same change also gives "push-b" a new name, which ends the clash before the
  // names are compared.
  EXPECT_EQ(made(rename({named("pull-a", "Pull"), named("push-b", "Push B")})),
            "Renamed Pull A to Pull and Push-A to Push B.");
}

// The tidied texts are what gets compared, stored and reported. The 100 letters of the focus are
// cut to 80 and the 50 of the name to 40. "Push   A" still counts as a rename of "Push A", since
// the inner spaces differ even though both have the key "push a".
TEST_F(RenameProgramTest, TidiesNamesAndFocusTexts) {
  // Inner spaces stay as they are.
  EXPECT_EQ(made(rename({W{"push-a", "  Push   A \n", std::string(100, 'f')}, named("pull-a", std::string(50, 'p'))})),
            "Renamed Push A to Push   A and Pull A to " + std::string(40, 'p') + ". The focus of Push   A is now: " +
                std::string(80, 'f') + ".");
  EXPECT_EQ(data.program.workouts[0].name, "Push   A");
  EXPECT_EQ(data.program.workouts[0].focus, std::string(80, 'f'));
  // Fixes the limits themselves, since the texts above spell out 40 and 80 by hand.
  EXPECT_EQ(Changes::nameLimit, 40u);
  EXPECT_EQ(Changes::focusLimit, 80u);
}

TEST(NameKey, CutsTheLowerCasedTextIntoWordsOfLettersAndNumbers) {
  struct Case {
    std::string text;
    std::string key;
  };
  // The underscore and the middle dot separate words, while the Roman numeral counts as a number
  // and is lower-cased with the rest. "!!!" has no word, so it stands as its own key.
  for (const Case& c : std::vector<Case>{
           {"Push-Day", "push day"},
           {"push day", "push day"},
           {"PUSH DAY!", "push day"},
           {"  Upper_A2  ", "upper a2"},
           {"CURRENT", "current"},
           {"Current!", "current"},
           {"Currently", "currently"},
           {"ÜBER·TAG Ⅻ", "über tag ⅻ"},
           {"Cafe\u0301 day", "cafe\u0301 day"},  // the accent stays on its letter
           {"!!!", "!!!"},
           {"", ""},
       }) {
    // The input is printed on failure, because the cases share this one line.
    EXPECT_EQ(Changes::nameKey(c.text), c.key) << c.text;
  }
}

// Covers the lengths at which the separator changes: none for one item, "and" alone for two, a
// comma before it for three.
TEST(JoinedList, JoinsTheLastItemWithAnd) {
  EXPECT_EQ(Changes::joinedList({}), "");
  EXPECT_EQ(Changes::joinedList({"A"}), "A");
  EXPECT_EQ(Changes::joinedList({"A", "B"}), "A and B");
  EXPECT_EQ(Changes::joinedList({"A", "B", "C"}), "A, B and C");
}

}  // namespace
}  // namespace kova
