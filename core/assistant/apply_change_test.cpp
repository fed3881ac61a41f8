/*
 * Runs changes through `Changes::apply` on a small document at a fixed moment and checks two
 * things: the outcome's sentence and flags, and whether the document changed. The fixture wraps
 * `apply` with its own document, clock and calendar, and `expectLeftAlone` compares the encoded
 * document before and after a refusal. The tests go through the gates in the order `apply` meets
 * them: the settings switch, the age limits, then refusals and other exceptions thrown while the
 * change is made. Failures deep inside a change are forced by swapping the source of new ids for
 * one that throws.
 */
#include "core/assistant/apply_change.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/assistant/assistant_test_support.h"
#include "core/base/uuid.h"
#include "core/daily/focusing.h"
#include "core/shieldrules/variroing.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::berlin;

// Has to match the sentence in the last catch of `apply` word for word.
const std::string kGeneric = "Kova could not make this change.";

// GoogleTest builds a new fixture for each test, so a test may change `data` without affecting the
// next.
class ApplyChangeTest : public ::testing::Test {
 protected:
  // Makes drawn ids predictable, which lets the first test expect `00000001` in a message.
  testing::CountingIDs ids;
  // Ages are made by subtracting seconds from this fixed moment, so a limit can be hit to the
  // second.
  const Date now = at(2026, 12, 25, 10, 0);
  AppData data;

  ApplyChangeTest() {
    // The one focus session was closed after 50 minutes on the day before, so no timer runs until
    // a test starts one.
    data.tasks = {testing::dayTask("t1", "Write", "2026-12-25", 1), testing::dayTask("t2", "Read", "2026-12-25", 2)};
    data.meals = {testing::meal("m1", "Oats", "2026-12-25", 400)};
    data.focusSessions = {testing::focus("f1", "t1", "Write", "2026-12-24", at(2026, 12, 24, 9, 0), 50.0)};
  }

  // Leaving out `asked` passes no moment, which switches the age limits off for that call.
  ChangeOutcome apply(const Change& change, std::optional<Date> asked = std::nullopt) {
    return Changes::apply(change, asked, data, now, berlin());
  }

  // The outcome is a plain refusal with that sentence and the document's bytes are as before.
  void expectLeftAlone(const Change& change, std::optional<Date> asked, const std::string& message) {
    // Comparing the encoded text catches a stray edit in any encoded field, even when the outcome
    // itself is right.
    const std::string before = data.encode();
    const ChangeOutcome outcome = apply(change, asked);
    EXPECT_EQ(outcome, ChangeOutcome(false, message, std::nullopt, false, false));
    EXPECT_EQ(data.encode(), before);
  }

  // Goes straight to `Focusing::start`, so neither the settings switch nor an age limit plays a
  // part in the setup.
  void startFocusOn(const std::string& task, Date when) {
    Focusing::start(task, std::nullopt, data, when, berlin());
  }
};

std::string hoursMessage(const std::string& hours) {
  return "This was asked for about " + hours +
         " hours ago. The workout has moved on since, so it was left alone.";
}

std::string minutesMessage(int minutes) {
  return "This was asked for " + std::to_string(minutes) + " minutes ago, too long for a timer, so it was left alone.";
}

TEST_F(ApplyChangeTest, AMadeChangeReplacesTheDocument) {
  const ChangeOutcome outcome = apply(C::AddTask{std::nullopt, NewTask("Plan", std::nullopt)});
  EXPECT_EQ(outcome, ChangeOutcome(true, "Added \"Plan\" to today. Its id is 00000001.", std::nullopt, false, false));
  ASSERT_EQ(data.tasks.size(), 3u);
  EXPECT_EQ(data.tasks.back().title, "Plan");
  // The stamp equals the `now` handed to `apply`, not the real clock.
  EXPECT_EQ(data.tasks.back().modifiedAt, now);
  // Apply itself adds nothing: no log entry.
  EXPECT_TRUE(data.claudeLog.empty());
}

TEST_F(ApplyChangeTest, NothingChangesWhileTheSettingsTurnTheAssistantOff) {
  data.settings.claudeCanChange = false;
  const std::string off = "Changes by the assistant are turned off in the settings.";
  expectLeftAlone(C::AddTask{std::nullopt, NewTask("Plan", std::nullopt)}, std::nullopt, off);
  expectLeftAlone(C::RemoveMeal{"m1"}, std::nullopt, off);
  // The settings come before the age: a stale change reads the same sentence.
  expectLeftAlone(C::LogSet{"bench-press"}, now - 9000, off);
}

TEST_F(ApplyChangeTest, WorkoutChangesAskedOverTwoHoursAgoAreLeftAlone) {
  struct Case {
    double age;
    std::string hours;
  };
  // 7,201 seconds are just over 2 hours and round to 2; 5:29 is 5.48 hours and gives 5; 5:30 is
  // exactly 5.5 and rounds up to 6. The last age is beyond 64 bits even in hours, so the count is
  // clamped to the largest int64.
  for (const Case& c : std::vector<Case>{{7201, "2"},
                                         {5 * 3600 + 29 * 60, "5"},
                                         {5 * 3600 + 30 * 60, "6"},
                                         {1e30, "9223372036854775807"}}) {
    // The fixture sets up no workout, yet the age sentence comes back, because the age is judged
    // before the change is tried.
    expectLeftAlone(C::LogSet{"bench-press", 1, 60.0, 8}, now - c.age, hoursMessage(c.hours));
  }
  // With `LogSet` above, these cover the ten kinds that `isWorkoutChange` knows. The last five
  // count as workout changes just because their workout is "current".
  for (const Change& change : std::vector<Change>{
           C::StartWorkout{}, C::UnlogSet{"bench-press"}, C::FinishWorkout{}, C::DiscardWorkout{},
           C::SwapExercise{"current", "bench-press", "incline-bench-press"},
           C::AddExercise{"current", "bench-press"}, C::RemoveExercise{"current", "bench-press"},
           C::ReorderExercises{"current", {"bench-press"}}, C::SetSets{"current", "bench-press", 3}}) {
    expectLeftAlone(change, now - 3 * 3600, hoursMessage("3"));
  }
}

TEST_F(ApplyChangeTest, FinishingAWorkoutAskedTwoHoursAgoIsStillMade) {
  // The workout began three hours ago, before either moment the finish is asked for below.
  WorkoutSession active = WorkoutSession::make(
      "11111111-0000-4000-8000-000000000000", std::nullopt, "Upper A", now - 3 * 3600, std::nullopt,
      {SessionExercise::make("E1", "bench-press", {SessionSet{"S", 80.0, 8, std::nullopt, now - 2.5 * 3600}}, 120,
                             SessionPhase::normal(), {}, "", "")},
      std::nullopt);
  data.activeSession = active;
  // The limit is strict: 7,201 seconds is refused and 7,200 is not. The refused call runs first
  // and must leave the session in place for the second one to finish.
  expectLeftAlone(C::FinishWorkout{}, now - 7201, hoursMessage("2"));
  const ChangeOutcome finished = apply(C::FinishWorkout{}, now - 7200);
  EXPECT_TRUE(finished.applied);
  // Stops the test here if no finished workout came back, since the next line dereferences it.
  ASSERT_TRUE(finished.finished);
  EXPECT_EQ(data.sessions.back(), *finished.finished);
  EXPECT_FALSE(data.activeSession);
}

TEST_F(ApplyChangeTest, AWorkoutChangeIsLookedAtUpToTwoHoursAndOnProgramWorkoutsAlways) {
  // "Current" and "current " differ from "current" in case or a trailing space, so they are read
  // as program workout ids and have no age limit. A negative age is below the limit as well.
  const std::vector<std::pair<Change, double>> notStale{
      {C::LogSet{"bench-press"}, 7200},
      {C::LogSet{"bench-press"}, -60},  // asked "after" now
      {C::SwapExercise{"upper-a", "bench-press", "incline-bench-press"}, 3 * 3600},
      {C::SwapExercise{"Current", "bench-press", "incline-bench-press"}, 3 * 3600},
      {C::SetSets{"current ", "bench-press", 3}, 3 * 3600},
  };
  for (const auto& [change, age] : notStale) {
    const ChangeOutcome outcome = apply(change, now - age);
    // These changes may still be refused for other reasons, so the check covers just the absence
    // of the age sentence.
    EXPECT_EQ(outcome.message.find("This was asked for"), std::string::npos) << outcome.message;
  }
}

TEST_F(ApplyChangeTest, TimerChangesAskedOverTenMinutesAgoAreLeftAlone) {
  for (const Change& change :
       std::vector<Change>{C::StartFocus{"t1", false}, C::StopFocus{}, C::PauseFocus{}, C::ResumeFocus{}}) {
    // 601 seconds are 10.02 minutes: over the limit, yet shown as 10.
    expectLeftAlone(change, now - 601, minutesMessage(10));
  }
  // 2,730 seconds are 45.5 minutes, and the half rounds away from zero to 46.
  expectLeftAlone(C::StartFocus{"t1", false}, now - 45 * 60 - 30, minutesMessage(46));

  // Exactly ten minutes is not over the limit, so the timer starts.
  const ChangeOutcome started = apply(C::StartFocus{"t1", false}, now - 600);
  EXPECT_TRUE(started.applied);
  EXPECT_TRUE(started.startedFocus);
}

TEST_F(ApplyChangeTest, OtherChangesAndChangesWithoutAMomentHaveNoAgeLimit) {
  // Correcting a closed session does not touch the running timer, so a request one day old is
  // still made.
  const ChangeOutcome corrected = apply(C::CorrectFocus{"f1", 40, std::nullopt, false}, now - 86400);
  EXPECT_EQ(corrected.message, "The session on \"Write\" now counts 40m.");
  EXPECT_TRUE(corrected.applied);

  EXPECT_TRUE(apply(C::AddTask{std::nullopt, NewTask("Plan", std::nullopt)}, now - 1e9).applied);
  // A timer change, but with no moment given there is no age to compare.
  EXPECT_TRUE(apply(C::StartFocus{"t2", false}).applied);
  const ChangeOutcome logged = apply(C::LogSet{"bench-press"});
  EXPECT_EQ(logged.message.find("This was asked for"), std::string::npos);
}

TEST_F(ApplyChangeTest, EachRefusalKindGivesItsSentenceAndLeavesTheDocument) {
  struct Case {
    Change change;
    std::string message;
  };
  // The change is asked for 30 seconds ago, within both limits, so `StopFocus` gets past the age
  // check and is refused by its own rule. The weight is dated one day after the fixture's `now`.
  const std::vector<Case> cases{
      {C::StopFocus{}, "No focus session is on."},                                          // Changes
      {C::RemoveTask{"nope"}, "There is no task \"nope\"."},                                // Tasks
      {C::CorrectFocus{"nope", 30, std::nullopt, false}, "There is no focus session \"nope\"."},  // Focusing
      {C::RemoveMeal{"nope"}, "There is no meal \"nope\"."},                                // Nutrition
      {C::LogWeight{"2026-12-26", 80}, "2026-12-26 has not happened yet."},
  };
  for (const Case& c : cases) expectLeftAlone(c.change, now - 30, c.message);
}

TEST_F(ApplyChangeTest, ARefusalAfterAnEarlierStepChangedTheCopyLeavesTheDocument) {
  // Has to come before the refusing source is installed, because starting a session draws an id
  // too.
  startFocusOn("t1", now - 1800);
  // Focus moves to the other task: the running session is ended first, then the new session's
  // id is drawn, and that draw refuses.
  ScopedUUIDSource refusing([]() -> std::string { throw Focusing::Refusal("No id is left."); });
  expectLeftAlone(C::StartFocus{"t2", false}, std::nullopt, "No id is left.");
  // The session on `t1` was ended on the discarded copy alone, so the caller's document still has
  // it running.
  ASSERT_TRUE(Focusing::running(data));
  EXPECT_EQ(Focusing::running(data)->taskID, "t1");
}

TEST_F(ApplyChangeTest, AnyOtherFailureGivesTheGeneralSentence) {
  {
    // The shield's refusal is a refusal too, but not one a change rule may pass on.
    ScopedUUIDSource shield([]() -> std::string { throw Variroing::Refusal("The shield is locked."); });
    // `apply` passes on the sentences of four refusal types by name; this one is not among them,
    // so its text is dropped for the general sentence.
    expectLeftAlone(C::AddTask{std::nullopt, NewTask("Plan", std::nullopt)}, std::nullopt, kGeneric);
  }
  {
    ScopedUUIDSource broken([]() -> std::string { throw std::runtime_error("no entropy"); });
    expectLeftAlone(C::SaveFavorite{MealChange{"Soup"}}, std::nullopt, kGeneric);
  }
  {
    // An `int` is no `std::exception`, so this passes only while `apply` ends in a catch for
    // everything.
    ScopedUUIDSource odd([]() -> std::string { throw 42; });
    expectLeftAlone(C::AddTask{std::nullopt, NewTask("Plan", std::nullopt)}, std::nullopt, kGeneric);
  }
}

}  // namespace
}  // namespace kova
