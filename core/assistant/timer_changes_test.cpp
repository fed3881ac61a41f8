/*
 * Runs the focus changes (starting, stopping and correcting sessions) through `Changes::perform`
 * on an in-memory document at a fixed moment. The tests compare the outcome or its message and
 * then look at the sessions and deletion records left in `data`. Sessions are seeded with
 * `Focusing::start` when they must be running and with `testing::focus` when they must be
 * finished. Refusals arrive as exceptions of two types, so a test states which type it expects as
 * well as the sentence.
 */
#include "core/assistant/timer_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/assistant_test_support.h"
#include "core/assistant/perform_change.h"
#include "core/daily/focusing.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::berlin;

// GoogleTest builds a new fixture for each test, so sessions, settings and deletion records never
// carry over from one test to the next.
class TimerChangesTest : public ::testing::Test {
 protected:
  // Declared before `data`, so it is constructed first and destroyed last, around whatever the
  // tests create.
  testing::CountingIDs ids;
  // Fixed, so that start, end and modification stamps can be compared exactly instead of within a
  // tolerance.
  const Date now = at(2026, 12, 25, 10, 0);
  AppData data;

  TimerChangesTest() {
    data.tasks = {testing::dayTask("t1", "Write", "2026-12-25", 1), testing::dayTask("t2", "Read", "2026-12-25", 2)};
  }

  ChangeOutcome perform(const Change& change) { return Changes::perform(change, data, now, berlin()); }

  // Performs the change and returns the sentence of the refusal of type R. An exception unrelated
  // to R is not caught here and fails the test on its own. A change that goes through records a
  // failure, and the empty result then fails the caller's comparison too.
  template <class R>
  std::string refusal(const Change& change) {
    try {
      perform(change);
    } catch (const R& r) {
      return r.message();
    }
    ADD_FAILURE() << "no refusal of the expected kind";
    return {};
  }

  // Focus on the task from `minutesAgo` before now, as the app would have started it.
  void focusSince(const std::string& task, double minutesAgo, std::optional<Pomodoro> rounds = std::nullopt) {
    // Date arithmetic is in seconds: 30 minutes ago is `now` minus 1800.
    Focusing::start(task, rounds, data, now - minutesAgo * 60, berlin());
  }
};

// The outcome of a change that leaves focus running. Its last two flags are false and true,
// whereas `startWorkout` returns them as true and false; `ChangeOutcome::made` is used for
// stopping and correcting.
ChangeOutcome focusOutcome(std::string message) { return ChangeOutcome(true, std::move(message), std::nullopt, false, true); }

TEST_F(TimerChangesTest, StartFocusOnATask) {
  EXPECT_EQ(perform(C::StartFocus{"t1", false}), focusOutcome("Focus is on: \"Write\"."));
  ASSERT_TRUE(Focusing::running(data));
  EXPECT_EQ(Focusing::running(data)->startedAt, now);
  EXPECT_EQ(Focusing::running(data)->pomodoro, std::nullopt);
  // The unknown task is refused by `Focusing`, hence the other refusal type than the one for
  // stopping with nothing on.
  EXPECT_EQ(refusal<Focusing::Refusal>(C::StartFocus{"t9", false}), "There is no task \"t9\".");
}

TEST_F(TimerChangesTest, StartFocusInRoundsUsesTheSettings) {
  // Differs from the 25 and 5 that the other tests see without setting anything, so the message
  // and the session can only match if the settings are read.
  data.settings.setPomodoro(50, 10);
  EXPECT_EQ(perform(C::StartFocus{"t1", true}),
            focusOutcome("Focus is on: \"Write\". In rounds: 50 minutes of work, 10 of rest."));
  EXPECT_EQ(Focusing::running(data)->pomodoro, Pomodoro::fromMinutes(50, 10));
}

TEST_F(TimerChangesTest, StartFocusOnAnotherTaskFinishesTheFirst) {
  focusSince("t1", 30);
  // Kept before the second start, because afterwards `running` gives the session on "Read".
  const std::string first = Focusing::running(data)->id;
  EXPECT_EQ(perform(C::StartFocus{"t2", true}),
            focusOutcome("Focus is on: \"Read\". In rounds: 25 minutes of work, 5 of rest. The session on "
                         "\"Write\" was finished first."));
  EXPECT_EQ(data.focusSessions[0].id, first);
  // The first session ends at the very moment the second one begins, so the two neither overlap
  // nor leave a gap.
  EXPECT_EQ(data.focusSessions[0].endedAt, now);
  EXPECT_EQ(Focusing::running(data)->taskID, "t2");
}

TEST_F(TimerChangesTest, StartFocusOnTheTaskAlreadyInFocus) {
  focusSince("t1", 30);
  // A copy, not a reference, so that the comparison after the call would notice a change to the
  // running session.
  const FocusSession before = *Focusing::running(data);
  EXPECT_EQ(perform(C::StartFocus{"t1", false}), focusOutcome("Focus is already on \"Write\"."));
  EXPECT_EQ(*Focusing::running(data), before);

  // Paused 5 minutes before `now` and resumed at `now`, which gives the 300 paused seconds
  // expected below.
  Focusing::pause(data, now - 5 * 60);
  EXPECT_EQ(perform(C::StartFocus{"t1", false}), focusOutcome("Focus is on again: \"Write\"."));
  EXPECT_FALSE(Focusing::running(data)->isPaused());
  EXPECT_EQ(Focusing::running(data)->pausedSeconds, 300);

  // Rounds asked for on plain focus: it goes on in rounds (a fresh session on the same task).
  EXPECT_EQ(perform(C::StartFocus{"t1", true}),
            focusOutcome("Focus on \"Write\" goes on in rounds. In rounds: 25 minutes of work, 5 of rest."));
  EXPECT_EQ(Focusing::running(data)->pomodoro, Pomodoro::fromMinutes(25, 5));
  // One session from `focusSince` and one from the switch to rounds; resuming after the pause
  // added none.
  EXPECT_EQ(data.focusSessions.size(), 2u);

  // Rounds asked for again while they run: already on.
  const FocusSession inRounds = *Focusing::running(data);
  EXPECT_EQ(perform(C::StartFocus{"t1", true}), focusOutcome("Focus is already on \"Write\"."));
  EXPECT_EQ(*Focusing::running(data), inRounds);
}

TEST_F(TimerChangesTest, StopFocusUnderAMinuteDropsTheSessionAndItsNote) {
  // With nothing running the refusal is a `Changes::Refusal`, raised before any note is
  // considered.
  EXPECT_EQ(refusal<Changes::Refusal>(C::StopFocus{}), "No focus session is on.");
  // Started 40 seconds ago, below the one minute a session must last to be kept. `focusSince`
  // counts in minutes, so the start is written out here.
  Focusing::start("t1", std::nullopt, data, now - 40, berlin());
  const std::string id = Focusing::running(data)->id;
  EXPECT_EQ(perform(C::StopFocus{"Went well"}),
            ChangeOutcome::made("Stopped the session on \"Write\". It was under a minute, so it was not kept."));
  EXPECT_TRUE(data.focusSessions.empty());
  // The dropped session still leaves a deletion record, under "focus:" and its id, stamped with
  // the time of the stop.
  EXPECT_EQ(data.deleted.at("focus:" + id), now);
}

TEST_F(TimerChangesTest, StopFocusWithANote) {
  struct Case {
    std::optional<std::string> note;
    std::string noted;
    std::optional<std::string> stored;
  };
  // The message puts the note on one line while the stored note keeps a single line break: blank
  // lines and outer spaces go in both. A note of nothing but whitespace counts as no note.
  for (const Case& c : std::vector<Case>{
           {std::nullopt, "", std::nullopt},
           {"  Went well\n\n  two interruptions ", " Noted: Went well two interruptions.", "Went well\ntwo interruptions"},
           {"Done.", " Noted: Done.", "Done."},
           {" \n ", "", std::nullopt},
       }) {
    // Empties the list left by the previous case, so that index 0 is the session of this case.
    data.focusSessions.clear();
    focusSince("t1", 65);
    const std::string id = Focusing::running(data)->id;
    EXPECT_EQ(perform(C::StopFocus{c.note}),
              ChangeOutcome::made("Finished the session on \"Write\": 1h 05m." + c.noted + " Its id is " + id + "."));
    ASSERT_EQ(data.focusSessions.size(), 1u);
    EXPECT_EQ(data.focusSessions[0].note, c.stored);
    EXPECT_EQ(data.focusSessions[0].endedAt, now);
    EXPECT_EQ(data.focusSessions[0].modifiedAt, now);
  }
}

TEST_F(TimerChangesTest, CorrectFocusMinutes) {
  data.focusSessions = {testing::focus("f1", "t1", "Write", "2026-12-24", at(2026, 12, 24, 9, 0), 50.0)};
  data.focusSessions[0].pausedSeconds = 120;
  data.focusSessions[0].pomodoro = Pomodoro::fromMinutes(25, 5);
  // 0 and 961 lie just outside the accepted 1 to 960 minutes; 960 itself is accepted below as 16h.
  for (int64_t minutes : {0, 961, -5}) {
    EXPECT_EQ(refusal<Focusing::Refusal>(C::CorrectFocus{"f1", minutes, std::nullopt, false}),
              "A session lasts between 1 minute and 16 hours.");
  }
  EXPECT_EQ(perform(C::CorrectFocus{"f1", 960, std::nullopt, false}),
            ChangeOutcome::made("The session on \"Write\" now counts 16h."));
  const FocusSession& s = data.focusSessions[0];
  // The start stays and the end moves: 9:00 plus 57600 seconds is 1:00 on the next day.
  EXPECT_EQ(s.endedAt, at(2026, 12, 24, 9, 0) + 960 * 60);
  // A corrected length replaces how the time was made up, so the 120 paused seconds and the 25/5
  // rounds set above are both gone.
  EXPECT_EQ(s.pausedSeconds, 0);
  EXPECT_EQ(s.pomodoro, std::nullopt);
  EXPECT_EQ(s.modifiedAt, now);
}

TEST_F(TimerChangesTest, CorrectFocusNote) {
  data.focusSessions = {testing::focus("f1", "t1", "Write", "2026-12-24", at(2026, 12, 24, 9, 0), 50.0)};
  EXPECT_EQ(perform(C::CorrectFocus{"f1", std::nullopt, "First draft", false}),
            ChangeOutcome::made("Wrote the note on the session on \"Write\"."));
  EXPECT_EQ(data.focusSessions[0].note, "First draft");
  // The note is trimmed before it is compared, so this one equals the stored "First draft" and
  // nothing would change.
  EXPECT_EQ(refusal<Changes::Refusal>(C::CorrectFocus{"f1", std::nullopt, " First draft\n", false}),
            "The session is already like that.");
  EXPECT_EQ(perform(C::CorrectFocus{"f1", 30, "Second draft", false}).message,
            "The session on \"Write\" now counts 30m. Wrote the note on the session on \"Write\".");
  // The same note with new minutes names only the minutes.
  EXPECT_EQ(perform(C::CorrectFocus{"f1", 40, "Second draft", false}).message,
            "The session on \"Write\" now counts 40m.");
  EXPECT_EQ(perform(C::CorrectFocus{"f1", std::nullopt, "", false}).message,
            "Took the note off the session on \"Write\".");
  EXPECT_EQ(data.focusSessions[0].note, std::nullopt);
  // The note is already off, so asking again changes nothing and is refused.
  EXPECT_EQ(refusal<Changes::Refusal>(C::CorrectFocus{"f1", std::nullopt, "", false}),
            "The session is already like that.");

  // A session still on may get a note, but not a new length.
  focusSince("t2", 10);
  const std::string open = Focusing::running(data)->id;
  EXPECT_EQ(perform(C::CorrectFocus{open, std::nullopt, "Going", false}).message,
            "Wrote the note on the session on \"Read\".");
  EXPECT_EQ(refusal<Focusing::Refusal>(C::CorrectFocus{open, 20, std::nullopt, false}),
            "That session is still on. Finish it first.");
  // Session ids are matched with their case: "F1" does not find "f1".
  EXPECT_EQ(refusal<Focusing::Refusal>(C::CorrectFocus{"F1", std::nullopt, "x", false}),
            "There is no focus session \"F1\".");
}

TEST_F(TimerChangesTest, CorrectFocusRemove) {
  data.focusSessions = {testing::focus("f1", "t1", "Write", "2026-12-24", at(2026, 12, 24, 9, 0), 50.0)};
  focusSince("t2", 10);
  const std::string open = Focusing::running(data)->id;
  // Removing follows the same rule as a new length: a running session has to be finished first.
  EXPECT_EQ(refusal<Focusing::Refusal>(C::CorrectFocus{open, std::nullopt, std::nullopt, true}),
            "That session is still on. Finish it first.");
  EXPECT_EQ(perform(C::CorrectFocus{"f1", std::nullopt, std::nullopt, true}),
            ChangeOutcome::made("Took the session on \"Write\" out of 2026-12-24."));
  ASSERT_EQ(data.focusSessions.size(), 1u);
  EXPECT_EQ(data.focusSessions[0].id, open);
  // Removal leaves the same kind of record as a session dropped for being too short.
  EXPECT_EQ(data.deleted.at("focus:f1"), now);
  EXPECT_EQ(refusal<Focusing::Refusal>(C::CorrectFocus{"f1", std::nullopt, std::nullopt, true}),
            "There is no focus session \"f1\".");
}

}  // namespace
}  // namespace kova
