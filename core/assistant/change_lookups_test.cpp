/*
 * Pins down how texts resolve to entries and what the refusal sentences say, comparing whole
 * strings so that a change in wording or punctuation shows up. The documents and sessions are
 * small and built in memory, while lift names come from the built-in catalogue, so the
 * expectations on "romanian-deadlift" and "assisted-pull-up" hold only as long as it lists them.
 * Failed lookups run inside a lambda given to refusal, which turns the thrown sentence into a
 * plain string to compare.
 */
#include "core/assistant/change_lookups.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/assistant/change_outcome.h"
#include "core/base/calendar_test_support.h"

namespace kova {
namespace {

using testing::berlin;

// The sentence of the `Changes::Refusal` that `call` throws; fails the test when it throws none.
std::string refusal(const std::function<void()>& call) {
  // Only Changes::Refusal is caught. An exception of another type passes through and fails the
  // test as an unexpected throw.
  try {
    call();
  } catch (const Changes::Refusal& r) {
    return r.message();
  }
  // ADD_FAILURE records the failure but does not stop the function, so an empty text still has to
  // be returned to the comparison in the caller.
  ADD_FAILURE() << "no refusal";
  return {};
}

WorkoutPlan plan(std::string id, std::string name) { return WorkoutPlan{std::move(id), std::move(name), "", {}}; }

// With swappedOut left out the entry holds none rather than false, which lets a test cover both
// spellings of "still in the workout".
SessionExercise entry(std::string exerciseID, std::optional<bool> swappedOut = std::nullopt) {
  SessionExercise e;
  e.exerciseID = std::move(exerciseID);
  e.swappedOut = swappedOut;
  return e;
}

TEST(ChangeLookupsTest, ProgramWorkoutsAreFoundByTheirExactId) {
  AppData data;
  // The third workout repeats the first id under another name. Index 0 shows that the first match
  // wins, while the refusal list still names both.
  data.program.workouts = {plan("upper-a", "Upper A"), plan("lower-a", "Lower A"), plan("upper-a", "Twin")};
  EXPECT_EQ(Changes::workoutNamed("upper-a", data), 0u);
  EXPECT_EQ(Changes::workoutNamed("lower-a", data), 1u);
  const std::string list = "It has: upper-a (Upper A), lower-a (Lower A), upper-a (Twin).";
  // These miss the id in different ways: the name instead of the id, another case, a leading
  // blank, and a mere prefix.
  for (const char* asked : {"Upper A", "Upper-A", " upper-a", "upper"}) {
    EXPECT_EQ(refusal([&] { Changes::workoutNamed(asked, data); }),
              "The program has no workout \"" + std::string(asked) + "\". " + list);
  }
  data.program.workouts.clear();
  EXPECT_EQ(refusal([&] { Changes::workoutNamed("upper-a", data); }),
            "The program has no workout \"upper-a\". It has: .");
}

TEST(ChangeLookupsTest, LiftsAreFoundInTheCatalogueById) {
  EXPECT_EQ(Changes::exerciseText("romanian-deadlift"), "Romanian deadlift");
  EXPECT_EQ(Changes::exerciseText("assisted-pull-up"), "Assisted pull-up");
  EXPECT_EQ(Changes::exerciseText("zercher-squat"), "\"zercher-squat\"");
  EXPECT_EQ(Changes::liftNamed("romanian-deadlift").name, "Romanian Deadlift");
  EXPECT_EQ(refusal([] { Changes::liftNamed("Romanian Deadlift"); }), "Kova has no lift \"Romanian Deadlift\".");
}

TEST(ChangeLookupsTest, TheWorkoutInProgressSkipsSwappedOutEntries) {
  WorkoutSession session;
  // Entry 0 is swapped out, so the deadlift is found at index 3. Entry 1 holds false and still
  // counts as present, ahead of the equal entry at 2.
  session.exercises = {entry("romanian-deadlift", true), entry("bench-press", false), entry("bench-press"),
                       entry("romanian-deadlift")};
  EXPECT_EQ(Changes::sessionIndex("bench-press", session), 1u);
  EXPECT_EQ(Changes::sessionIndex("romanian-deadlift", session), 3u);
  // Without the last entry only the swapped-out deadlift is left, which must count as not found.
  session.exercises.pop_back();
  EXPECT_EQ(Changes::findSessionIndex("romanian-deadlift", session), std::nullopt);
  EXPECT_EQ(refusal([&] { Changes::sessionIndex("romanian-deadlift", session); }),
            "Romanian deadlift is not in the workout in progress.");
  EXPECT_EQ(refusal([&] { Changes::sessionIndex("zercher-squat", session); }),
            "\"zercher-squat\" is not in the workout in progress.");
}

TEST(ChangeLookupsTest, ShortListNamesFourLiftsAndCountsTheRest) {
  const std::vector<std::string> nine{"romanian-deadlift", "zercher-squat", "assisted-pull-up", "a", "b",
                                      "c", "d", "e", "f"};
  const std::string four = "Romanian deadlift, \"zercher-squat\", Assisted pull-up, \"a\"";
  EXPECT_EQ(Changes::shortList({}), "");
  EXPECT_EQ(Changes::shortList({"zercher-squat"}), "\"zercher-squat\"");
  EXPECT_EQ(Changes::shortList({nine.begin(), nine.begin() + 4}), four);
  EXPECT_EQ(Changes::shortList({nine.begin(), nine.begin() + 5}), four + " and 1 more");
  EXPECT_EQ(Changes::shortList(nine), four + " and 5 more");
}

TEST(ChangeLookupsTest, DayKeysAreTakenOnlyInTheirOwnForm) {
  EXPECT_EQ(Changes::dayKey("2026-02-03", berlin()), "2026-02-03");
  EXPECT_EQ(Changes::dayKey("2028-02-29", berlin()), "2028-02-29");
  // Some of these have the wrong shape, others name a day that does not exist: 2027 is no leap
  // year, so its 29 February is refused while that of 2028 passes above.
  for (const char* text : {"2026-2-3", "2026-02-30", "03-02-2026", "tomorrow", "", "2026-02-03 ", "+2026-02-03",
                           "2026--02-03", "2027-02-29"}) {
    EXPECT_EQ(refusal([&] { Changes::dayKey(text, berlin()); }), "\"" + std::string(text) + "\" is not a date.");
  }
}

TEST(ChangeLookupsTest, APlanWindowRunsFromTodayToAYearAhead) {
  const auto window = [](const char* day) { return Changes::planWindow(day, "2026-12-25", berlin()); };
  EXPECT_EQ(window("2026-12-25"), "2026-12-25");
  EXPECT_EQ(window("2027-12-25"), "2027-12-25");
  EXPECT_EQ(refusal([&] { window("2026-12-24"); }), "2026-12-24 is over. A day can be planned from today on.");
  EXPECT_EQ(refusal([&] { window("2027-12-26"); }), "A day can be planned up to a year ahead.");
  // The date check comes before the window check, so an impossible day gets the date sentence and
  // not one about the range.
  EXPECT_EQ(refusal([&] { window("2026-12-32"); }), "\"2026-12-32\" is not a date.");
  // Across a leap day the year is still 365 calendar days.
  EXPECT_EQ(Changes::planWindow("2028-02-28", "2027-02-28", berlin()), "2028-02-28");
  // From 2027-02-28, day 365 is 2028-02-28, so the leap day is day 366 and falls outside.
  EXPECT_EQ(refusal([] { Changes::planWindow("2028-02-29", "2027-02-28", berlin()); }),
            "A day can be planned up to a year ahead.");
}

}  // namespace
}  // namespace kova
