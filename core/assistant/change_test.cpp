/*
 * Pins the order and number of the cases a change can hold, how changes and outcomes compare, and
 * a few constants. The order checks are static assertions, so a breach stops the build, while the
 * comparisons run as tests. Each test builds its own values and compares them, with no document or
 * clock involved.
 */
#include "core/assistant/change.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

#include "core/assistant/change_outcome.h"

namespace kova {
namespace {

// Wraps a default-built C in a change and reads which alternative the variant then holds, so C
// must be default constructible.
template <class C>
constexpr std::size_t caseIndex() {
  return Change(C{}).value.index();
}

TEST(ChangeTest, CasesKeepTheirOrder) {
  // The count notices a case added or removed, and the positions below notice one inserted ahead
  // of them. A case added at the end changes only the count.
  static_assert(std::variant_size_v<Change::Case> == 34);
  static_assert(std::is_same_v<std::variant_alternative_t<0, Change::Case>, Change::StartWorkout>);
  static_assert(std::is_same_v<std::variant_alternative_t<7, Change::Case>, Change::SetGoals>);
  static_assert(std::is_same_v<std::variant_alternative_t<9, Change::Case>, Change::PlanDay>);
  static_assert(std::is_same_v<std::variant_alternative_t<22, Change::Case>, Change::UpdateMeal>);
  static_assert(std::is_same_v<std::variant_alternative_t<26, Change::Case>, Change::LogWorkout>);
  static_assert(std::is_same_v<std::variant_alternative_t<29, Change::Case>, Change::RenameProgram>);
  static_assert(std::is_same_v<std::variant_alternative_t<33, Change::Case>, Change::DiscardWorkout>);
  // Only the case structs become changes; a payload record does not.
  static_assert(std::is_constructible_v<Change, Change::LogSet>);
  // A payload alone does not tell which case is meant: a MealChange fits both LogMeal and
  // SaveFavorite.
  static_assert(!std::is_constructible_v<Change, GoalChange>);
  static_assert(!std::is_constructible_v<Change, MealChange>);
  EXPECT_EQ(caseIndex<Change::FinishWorkout>(), 30u);
}

TEST(ChangeTest, EqualityIsMemberWise) {
  // Absent and present reps differ; so do an absent and an empty set of training days.
  EXPECT_NE(Change(Change::LogSet{"bench", {}, 60.0, {}}), Change(Change::LogSet{"bench", {}, 60.0, 8}));
  EXPECT_EQ(Change(Change::LogSet{"bench", {}, 60.0, 8}), Change(Change::LogSet{"bench", {}, 60.0, 8}));
  GoalChange noDays;
  noDays.trainingDays = std::set<int64_t>{};
  EXPECT_NE(Change(Change::SetGoals{GoalChange{}}), Change(Change::SetGoals{noDays}));
  // Doubles compare by value; sets as sets.
  EXPECT_EQ(Change(Change::LogWeight{{}, 0.0}), Change(Change::LogWeight{{}, -0.0}));
  GoalChange a, b;
  a.trainingDays = std::set<int64_t>{2, 4};
  // The repeated 4 collapses and the written order is lost, so both sets hold 2 and 4.
  b.trainingDays = std::set<int64_t>{4, 2, 4};
  EXPECT_EQ(a, b);
  // Same payload, other case.
  EXPECT_NE(Change(Change::LogMeal{MealChange{}}), Change(Change::SaveFavorite{MealChange{}}));
  EXPECT_NE(Change(Change::PauseFocus{}), Change(Change::ResumeFocus{}));
  // The cases of a correction.
  using WC = WorkoutCorrection;
  // The extra parentheses keep the preprocessor from splitting the macro's arguments at the commas
  // inside the braces.
  EXPECT_NE((WC{WC::RemoveSet{"squat", 2}}), (WC{WC::Set{"squat", 2, {}, {}}}));
  EXPECT_EQ(WC{WC::Remove{}}, WC{WC::Remove{}});
  EXPECT_NE((WC{WC::Set{"squat", 2, 100.0, {}}}), (WC{WC::Set{"squat", 2, 100.0, 5}}));
  // Lists compare in order.
  EXPECT_NE(Change(Change::ReorderTasks{{"a", "b"}}), Change(Change::ReorderTasks{{"b", "a"}}));
}

TEST(ChangeTest, DefaultFormsEqualTheirFieldByFieldForms) {
  // The values follow the order of declaration: ten absent optionals, then two flags that are off.
  GoalChange goals{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                   std::nullopt, std::nullopt, std::nullopt, std::nullopt, false,        false};
  EXPECT_EQ(goals, GoalChange{});
  goals.clearsGoalWeight = true;
  EXPECT_NE(goals, GoalChange{});
  EXPECT_EQ((TuningChange{std::nullopt, std::nullopt, std::nullopt, std::nullopt, false}), TuningChange{});
  EXPECT_NE((TuningChange{std::nullopt, std::nullopt, std::nullopt, std::nullopt, true}), TuningChange{});
  EXPECT_EQ((PlanChange{std::nullopt, std::nullopt, std::nullopt, {}}), PlanChange{});
  // A given false is a value and not an absence, so it must differ from the default.
  EXPECT_NE((PlanChange{std::nullopt, false, std::nullopt, {}}), PlanChange{});
  MealChange meal;
  // Empty text counts as a note that was given, which is not the same as no note.
  meal.note = "";
  EXPECT_NE(meal, MealChange{});
}

TEST(ChangeOutcomeTest, EqualityCoversTheFinishedSession) {
  WorkoutSession session;
  session.id = "3F2504E0-4F89-41D3-9A0C-0305E82C3301";
  session.name = "Push";
  // The outcomes below change one constructor argument at a time against this one, so a member
  // left out of the comparison fails its own line.
  ChangeOutcome a(true, "Done.", session, false, false);
  EXPECT_EQ(a, ChangeOutcome(true, "Done.", session, false, false));
  WorkoutSession later = session;
  // Both sessions keep the same id and name, so comparing ids alone would not be enough to pass.
  later.finishedAt = Date(100);
  EXPECT_NE(a, ChangeOutcome(true, "Done.", later, false, false));
  EXPECT_NE(a, ChangeOutcome(true, "Done.", std::nullopt, false, false));
  EXPECT_NE(a, ChangeOutcome(true, "Done.", session, true, false));
  EXPECT_NE(a, ChangeOutcome(true, "Done.", session, false, true));
  EXPECT_NE(a, ChangeOutcome(false, "Done.", session, false, false));
  EXPECT_NE(a, ChangeOutcome(true, "Done. ", session, false, false));
}

TEST(ChangesTest, RefusalCarriesItsSentence) {
  try {
    // Thrown under one name and caught under the other: a handler for kova::Refusal must also take
    // a refusal of the changes. If it did not, the exception would leave the test and fail it.
    throw Changes::Refusal("There is no workout in progress.");
  } catch (const kova::Refusal& refusal) {
    EXPECT_EQ(refusal.message(), "There is no workout in progress.");
  }
  EXPECT_EQ(Changes::current, "current");
  EXPECT_EQ(Changes::workoutStaleness, 7200);
  EXPECT_EQ(Changes::timerStaleness, 600);
}

}  // namespace
}  // namespace kova
