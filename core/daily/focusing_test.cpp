/*
 * Checks the focus-session operations against an in-memory document: starting, pausing, stopping,
 * closing forgotten sessions, logging past work, correcting, notes and totals per day. The fixture
 * holds one `AppData` that the operations change in place, and the tests compare both the returned
 * session and the stored one. Moments are passed in as offsets in seconds from a fixed start, so
 * limits can be hit to the second without a real clock. Refused operations go through a helper
 * that also compares the document before and after. Steps within a test build on each other, so
 * their order and their times matter.
 */
#include "core/daily/focusing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "core/daily/daily_test_support.h"

namespace kova {
namespace {

using testing::at;
using testing::berlin;
using testing::countedID;

// The end is a fixed early moment because these tests ask only whether a session has ended, not
// when. The start is left at its default, so the result is no use for checking durations.
FocusSession session(std::string id, bool ended) {
  FocusSession s;
  s.id = std::move(id);
  s.title = "t";
  s.day = "2026-03-07";
  if (ended) s.endedAt = Date(10);
  return s;
}

// With a and b open and c ended, the answer is b: the search passes over the ended session at the
// back and stops at the first open one it meets, without going on to a.
TEST(FocusingRunningTest, TheLastOpenSessionFromTheEnd) {
  EXPECT_EQ(Focusing::running(std::vector<FocusSession>{}), std::nullopt);
  EXPECT_EQ(Focusing::running({session("a", true), session("b", true)}), std::nullopt);
  auto found = Focusing::running({session("a", false), session("b", false), session("c", true)});
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, "b");
}

TEST(FocusingRunningTest, TheDocumentFormLooksAtItsFocusSessions) {
  AppData data;
  data.focusSessions = {session("a", false), session("b", false), session("c", true)};
  ASSERT_TRUE(Focusing::running(data));
  EXPECT_EQ(Focusing::running(data)->id, "b");
  EXPECT_FALSE(Focusing::running(AppData{}));
}

class FocusingTest : public ::testing::Test {
 protected:
  // Makes new ids predictable: the first session created in a test gets `countedID(1)`, which the
  // tests below compare against.
  testing::CountingIDs ids;
  const Date t0 = at(2026, 3, 7, 9, 0);
  AppData data;

  FocusingTest() {
    // Tests reach these by position: 0 is open and planned for the day of `t0`, 1 is open but
    // planned for the day before, 2 is done and from the day before. Keep the order when adding
    // tasks.
    data.tasks = {task("write", "Write report", "2026-03-07"), task("read", "Read", "2026-03-06"),
                  task("old", "Old", "2026-03-06", Date(5))};
  }
  static DayTask task(std::string id, std::string title, std::string day,
                      std::optional<Date> doneAt = std::nullopt) {
    DayTask t;
    t.id = std::move(id);
    t.title = std::move(title);
    t.day = std::move(day);
    t.plannedMinutes = 60;
    t.doneAt = doneAt;
    // An early stamp that no operation in these tests uses as its moment, so a changed stamp shows
    // that the task was touched and an equal one that it was left alone.
    t.modifiedAt = Date(1);
    return t;
  }
  FocusSession start(const std::string& taskID, Date now,
                     std::optional<Pomodoro> pomodoro = std::nullopt) {
    return Focusing::start(taskID, pomodoro, data, now, berlin());
  }
  // Returns the message of the refusal that the operation throws, and fails the test if the
  // document differs from the copy taken beforehand. Only the fixture's `data` is compared, so the
  // operation has to work on that one. An operation that goes through records a failure and yields
  // an empty text.
  std::string refusal(const std::function<void()>& operation) {
    const AppData before = data;
    try {
      operation();
    } catch (const Focusing::Refusal& r) {
      EXPECT_EQ(data, before) << r.message();
      return r.message();
    }
    ADD_FAILURE() << "no refusal";
    return "";
  }
};

TEST_F(FocusingTest, StartAppendsASessionForTodayAndMovesAnOpenTaskThere) {
  FocusSession s = start("read", t0);
  EXPECT_EQ(s.id, countedID(1));
  EXPECT_EQ(s.taskID, "read");
  EXPECT_EQ(s.title, "Read");
  EXPECT_EQ(s.day, "2026-03-07");
  EXPECT_EQ(s.startedAt, t0);
  EXPECT_EQ(s.modifiedAt, t0);
  EXPECT_FALSE(s.endedAt || s.pausedAt || s.note || s.pomodoro);
  EXPECT_EQ(data.focusSessions, std::vector<FocusSession>{s});
  // The task was planned for the 6th and is still open, so starting it moves it to the 7th and
  // stamps the move with the start time.
  EXPECT_EQ(data.tasks[1].day, "2026-03-07");
  EXPECT_EQ(data.tasks[1].modifiedAt, t0);

  // A done task stays on its day; the session counts for today. The short session before it
  // is dropped with its tombstone.
  FocusSession other = start("old", t0 + 30, Pomodoro::standard());
  EXPECT_EQ(data.tasks[2].day, "2026-03-06");
  EXPECT_EQ(data.tasks[2].modifiedAt, Date(1));
  EXPECT_EQ(other.day, "2026-03-07");
  EXPECT_EQ(other.pomodoro, Pomodoro::standard());
  EXPECT_EQ(data.focusSessions, std::vector<FocusSession>{other});
  // The first session had run 30 seconds. Its tombstone is keyed by "focus:" and the id, and dated
  // with the moment the second start removed it.
  EXPECT_EQ(data.deleted.at("focus:" + s.id), t0 + 30);

  // `other` is still running here. Since the document must come out unchanged, the unknown task
  // has to be refused before the running session is stopped or dropped.
  EXPECT_EQ(refusal([&] { start("nope", t0 + 40); }), "There is no task \"nope\".");
}

TEST_F(FocusingTest, StartOnTheRunningTaskResumesIt) {
  FocusSession s = start("write", t0);
  Focusing::pause(data, t0 + 600);
  FocusSession again = start("write", t0 + 900, Pomodoro::standard());
  EXPECT_EQ(again.id, s.id);
  // Paused at 600 and started again at 900, so 300 seconds of pause are added and the open pause
  // is cleared. The rounds passed to this second start are ignored: the session goes on without
  // any.
  EXPECT_EQ(again.pausedSeconds, 300);
  EXPECT_FALSE(again.pausedAt);
  EXPECT_FALSE(again.pomodoro);
  EXPECT_EQ(data.focusSessions.size(), 1u);
  // Starting another task stops a kept session and starts the new one.
  FocusSession next = start("read", t0 + 1200);
  ASSERT_EQ(data.focusSessions.size(), 2u);
  // The session has 1200 seconds behind it, 300 of them paused. The 900 left are well over the
  // minute it takes to be kept, so it ends at the very moment the next one starts.
  EXPECT_EQ(data.focusSessions[0].endedAt, t0 + 1200);
  EXPECT_EQ(Focusing::running(data), next);
}

TEST_F(FocusingTest, StopKeepsSixtySecondsAndDropsFiftyNine) {
  FocusSession s = start("write", t0);
  // An empty result covers two cases: a session too short to keep, as here, and no running session
  // at all, as at the end of this test. The tombstone tells them apart.
  EXPECT_EQ(Focusing::stop(data, t0 + 59), std::nullopt);
  EXPECT_TRUE(data.focusSessions.empty());
  EXPECT_EQ(data.deleted, (TombstoneMap{{"focus:" + s.id, t0 + 59}}));

  FocusSession kept = start("write", t0 + 100);
  // From 100 to 160 is exactly 60 seconds, the shortest session that is kept.
  auto stopped = Focusing::stop(data, t0 + 160);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->id, kept.id);
  EXPECT_EQ(stopped->endedAt, t0 + 160);
  EXPECT_EQ(stopped->modifiedAt, t0 + 160);
  EXPECT_EQ(data.focusSessions, std::vector<FocusSession>{*stopped});
  EXPECT_EQ(Focusing::stop(data, t0 + 200), std::nullopt);  // nothing runs
  EXPECT_EQ(data.focusSessions, std::vector<FocusSession>{*stopped});
}

TEST_F(FocusingTest, StopEndsAPausedSessionAtItsPauseAndCountsOnlyWork) {
  start("write", t0);
  Focusing::pause(data, t0 + 600);
  Focusing::pause(data, t0 + 700);  // the first pause time stays
  auto stopped = Focusing::stop(data, t0 + 5000);
  ASSERT_TRUE(stopped);
  // The 4400 seconds between the first pause and the stop are left out by ending the session at
  // 600. The pause time stays on the ended session.
  EXPECT_EQ(stopped->endedAt, t0 + 600);
  EXPECT_EQ(stopped->pausedAt, t0 + 600);
  // Once a session has ended, the moment passed to `worked` no longer counts: 9999 gives the same
  // 600 seconds. The next check even passes a moment before the session began.
  EXPECT_EQ(stopped->worked(t0 + 9999), 600);

  // A pomodoro of 25 + 5 minutes stopped after 26 minutes has worked 25.
  start("read", t0 + 6000, Pomodoro::standard());
  // The 1560 seconds hold 1500 of work and the first 60 of the break, and only the work counts.
  stopped = Focusing::stop(data, t0 + 6000 + 26 * 60);
  ASSERT_TRUE(stopped);
  EXPECT_EQ(stopped->worked(t0), 25 * 60);

  // Resuming a session that is not paused changes nothing, its stamp included.
  FocusSession s = start("write", t0 + 9000);
  Focusing::resume(data, t0 + 9100);
  EXPECT_EQ(data.focusSessions.back(), s);
}

TEST_F(FocusingTest, ChangePomodoroRestartsASessionWithWorkOrReplacesInPlace) {
  start("write", t0);
  // Under a minute: the rounds are replaced in place, the start stays.
  auto changed = Focusing::changePomodoro(Pomodoro::standard(), data, t0 + 59, berlin());
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->startedAt, t0);
  EXPECT_EQ(changed->pomodoro, Pomodoro::standard());
  EXPECT_EQ(changed->modifiedAt, t0 + 59);
  // The same rounds again change nothing.
  EXPECT_EQ(Focusing::changePomodoro(Pomodoro::standard(), data, t0 + 100, berlin()), changed);
  // The call at 100 seconds is already past the minute that would force a restart. Equal rounds
  // must therefore be recognised before the length is looked at, or a repeated choice would split
  // the session.
  EXPECT_EQ(data.focusSessions, std::vector<FocusSession>{*changed});
  // From a minute on, the session ends and a new one on the task starts now.
  auto restarted = Focusing::changePomodoro(std::nullopt, data, t0 + 120, berlin());
  ASSERT_TRUE(restarted);
  ASSERT_EQ(data.focusSessions.size(), 2u);
  // The old session has 120 seconds of work and is kept with its own rounds, while the new one
  // starts at the same moment without rounds and under a new id.
  EXPECT_EQ(data.focusSessions[0].endedAt, t0 + 120);
  EXPECT_NE(restarted->id, changed->id);
  EXPECT_EQ(restarted->taskID, "write");
  EXPECT_EQ(restarted->startedAt, t0 + 120);
  EXPECT_FALSE(restarted->pomodoro);
  Focusing::stop(data, t0 + 300);
  EXPECT_EQ(Focusing::changePomodoro(Pomodoro::standard(), data, t0 + 400, berlin()), std::nullopt);
}

TEST_F(FocusingTest, RoundLengthsAreStoredAndRetimeTheRunningRounds) {
  // Without a running session only the settings change.
  EXPECT_EQ(Focusing::setPomodoroMinutes(50, 10, data, t0), std::nullopt);
  // Lengths that differ from the standard 25 and 5 minutes are stored as given. Setting work back
  // to 25 below clears the stored value instead of writing 25.
  EXPECT_EQ(data.settings.pomodoroWorkMinutes, 50);
  EXPECT_EQ(data.settings.pomodoroRestMinutes, 10);
  EXPECT_EQ(Focusing::setPomodoroPart(Pomodoro::Part::work, 25, data, t0), std::nullopt);
  EXPECT_FALSE(data.settings.pomodoroWorkMinutes);

  start("write", t0, Pomodoro::standard());
  // Copied before the change, because the expected rounds are worked out from the old ones.
  const Pomodoro before = *data.focusSessions[0].pomodoro;
  // Rest set to 10 minutes 10 minutes in: the work part in progress keeps its length.
  auto s = Focusing::setPomodoroPart(Pomodoro::Part::rest, 10, data, t0 + 600);
  ASSERT_TRUE(s);
  // The expectation is computed with `retime` itself: no new work length, a rest of 600 seconds,
  // 600 seconds into the session. This checks what is handed to `retime`, not its arithmetic.
  EXPECT_EQ(s->pomodoro, before.retime(std::nullopt, 600, 600));
  EXPECT_EQ(s->modifiedAt, t0 + 600);
  // The same lengths again leave the session as it is.
  auto same = Focusing::setPomodoroPart(Pomodoro::Part::rest, 10, data, t0 + 700);
  // The stamp is part of the comparison, so it must still read 600 and not 700.
  EXPECT_EQ(same, s);
  EXPECT_EQ(data.focusSessions[0], *s);
}

TEST_F(FocusingTest, SkipBreakOnlyInABreak) {
  start("write", t0, Pomodoro::standard());
  const AppData working = data;
  // At 600 seconds the first 1500 seconds of work are still going on, so there is no break to skip
  // and the whole document stays equal.
  EXPECT_FALSE(Focusing::skipBreak(data, t0 + 600));
  EXPECT_EQ(data, working);
  // The first break runs from 1500 to 1800 seconds. Skipping it at 1600 starts round 2 at that
  // moment, with the 1500 seconds worked so far unchanged.
  EXPECT_TRUE(Focusing::skipBreak(data, t0 + 1600));
  const FocusSession& s = data.focusSessions[0];
  EXPECT_EQ(s.modifiedAt, t0 + 1600);
  Pomodoro::Phase phase = s.pomodoro->phase(1600);
  EXPECT_EQ(phase.round, 2);
  EXPECT_FALSE(phase.isRest);
  EXPECT_EQ(phase.worked, 1500);
  Focusing::pause(data, t0 + 4700);  // in the second break, but paused
  EXPECT_FALSE(Focusing::skipBreak(data, t0 + 4800));
}

TEST_F(FocusingTest, ForgottenSessionsCloseAfterTheirLimits) {
  // Plain focus 4 hours and 1 minute with a 10-minute pause: closed at 4 hours of work.
  start("write", t0);
  Focusing::pause(data, t0 + 100);
  Focusing::resume(data, t0 + 700);
  // The limit is 14400 seconds of work. The pause from 100 to 700 moves the moment it is reached
  // to 15000 seconds after the start, and reaching it exactly does not close the session yet.
  EXPECT_FALSE(Focusing::closeForgotten(data, t0 + 600 + 14400));  // exactly 4 hours
  EXPECT_TRUE(Focusing::closeForgotten(data, t0 + 600 + 14460));
  // The end is set back to the moment the limit was reached, while the stamp below takes the
  // moment of closing, 60 seconds later.
  EXPECT_EQ(data.focusSessions[0].endedAt, t0 + 600 + 14400);
  EXPECT_EQ(data.focusSessions[0].pausedSeconds, 600);
  EXPECT_EQ(data.focusSessions[0].modifiedAt, t0 + 600 + 14460);
  EXPECT_FALSE(Focusing::closeForgotten(data, t0 + 99999));  // nothing runs

  // With rounds, the end is where the rounds reached 4 hours of work: 9 rounds and 35 minutes.
  const Date t1 = t0 + 50000;
  start("read", t1, Pomodoro::standard());
  EXPECT_TRUE(Focusing::closeForgotten(data, t1 + 30000));
  // A round is 1500 seconds of work and 300 of rest. Nine rounds take 16200 seconds and hold 13500
  // of work; the 900 still needed for 14400 come from the tenth round, so the end is at 17100.
  EXPECT_EQ(data.focusSessions[1].endedAt, t1 + 17100);

  // Paused for exactly 3 hours stays open; a second more closes it at its pause.
  const Date t2 = t1 + 40000;
  start("write", t2);
  Focusing::pause(data, t2 + 300);
  EXPECT_FALSE(Focusing::closeForgotten(data, t2 + 300 + 10800));
  EXPECT_TRUE(Focusing::closeForgotten(data, t2 + 300 + 10801));
  // The session ends where its pause began, at 300 seconds, so the three idle hours add nothing.
  // Closing this way also clears the pause time, whereas `stop` leaves it in place.
  EXPECT_EQ(data.focusSessions[2].endedAt, t2 + 300);
  EXPECT_FALSE(data.focusSessions[2].pausedAt);
}

TEST_F(FocusingTest, LogChecksInOrderAndAcceptsTheBoundaries) {
  // Late enough that both sessions below lie before it and leave free stretches from 9:00 to 10:00
  // and from 11:00 to 16:00.
  const Date now = at(2026, 3, 7, 18, 0);
  // A running session from 16:00 and a finished one from 10:00 to 11:00.
  data.focusSessions.push_back(session("done", true));
  data.focusSessions[0].title = "Deep \"A\"";
  data.focusSessions[0].startedAt = at(2026, 3, 7, 10, 0);
  data.focusSessions[0].endedAt = at(2026, 3, 7, 11, 0);
  data.focusSessions.push_back(session("open", false));
  data.focusSessions[1].title = "Write report";
  data.focusSessions[1].startedAt = at(2026, 3, 7, 16, 0);

  struct Case {
    std::optional<std::string_view> taskID;
    std::optional<std::string_view> title;
    int64_t minutes;
    Date start;
    const char* message;
  };
  // Most rows break more than one rule, so the message shows which check comes first: length, then
  // task, then title, then an end in the future, then overlap. In the 10-minute row, 539 seconds
  // before now plus 600 ends 61 seconds ahead, one more than is allowed. In the last row, 15:30 to
  // 16:30 runs into the open session, which counts as lasting until now.
  const Case cases[] = {
      {"nope", std::nullopt, 0, now, "Work that is logged lasts between 1 minute and 10 hours."},
      {std::nullopt, " ", 601, now, "Work that is logged lasts between 1 minute and 10 hours."},
      {"nope", std::nullopt, 5, now + 9999, "There is no task \"nope\"."},
      {std::nullopt, " \n\t", 5, now + 9999, "Say what the work was on."},
      {std::nullopt, std::nullopt, 5, now + 9999, "Say what the work was on."},
      {std::nullopt, "x", 10, now - 539, "That would end at 18:01, which has not come yet. Say when it started."},
      {std::nullopt, "x", 30, at(2026, 3, 7, 10, 30),
       "That overlaps the session on \"Deep \"A\"\", 10:00 to 11:00. Say when the work started, so "
       "that the two do not overlap."},
      {"write", std::nullopt, 60, at(2026, 3, 7, 15, 30),
       "That overlaps the session on \"Write report\", 16:00 to now. Say when the work started, "
       "so that the two do not overlap."},
  };
  for (const Case& c : cases) {
    // Besides matching the message, this checks that the refused log left the document alone.
    EXPECT_EQ(refusal([&] {
                Focusing::log(c.taskID, c.title, c.minutes, "2026-03-07", c.start, data, now,
                              berlin());
              }),
              c.message)
        << c.minutes;
  }

  // A start that is not a number is refused rather than stored.
  EXPECT_THROW(Focusing::log(std::nullopt, "x", 5, "2026-03-07", Date(std::nan("")), data, now,
                             berlin()),
               Focusing::Refusal);

  // Touching spans are accepted: 9:00–10:00 ends where "done" starts, 11:00–16:00 fills the gap.
  FocusSession before = Focusing::log(std::nullopt, " Email\nwork ", 60, "2026-03-05",
                                      at(2026, 3, 7, 9, 0), data, now, berlin());
  // The title is trimmed and its line break becomes a space, so it fits on one line.
  EXPECT_EQ(before.title, "Email work");
  // The day is stored as given and not derived from the start, which lies on the 7th.
  EXPECT_EQ(before.day, "2026-03-05");
  EXPECT_FALSE(before.taskID);
  EXPECT_EQ(before.endedAt, at(2026, 3, 7, 10, 0));
  EXPECT_EQ(before.modifiedAt, now);
  // The first id is still free after all the refusals above, so a refused log must not use one up.
  EXPECT_EQ(before.id, countedID(1));
  FocusSession gap = Focusing::log("read", std::nullopt, 300, "2026-03-07", at(2026, 3, 7, 11, 0),
                                   data, now, berlin());
  // With a task and no title, the session takes the title of the task.
  EXPECT_EQ(gap.title, "Read");
  EXPECT_EQ(gap.taskID, "read");
  // 600 minutes ending exactly 60 s after now (the case above ends 61 s after it).
  AppData empty;
  // A document of its own is needed because ten hours back from 18:01 begin at 8:01 and would
  // overlap the sessions already in `data`.
  FocusSession longest = Focusing::log(std::nullopt, "x", 600, "2026-03-07", now + 60 - 36000,
                                       empty, now, berlin());
  EXPECT_EQ(longest.endedAt, now + 60);
  // The shortest length, one minute, from 7:59 to 8:00 and so clear of the session that starts at
  // 8:01.
  EXPECT_EQ(Focusing::log(std::nullopt, "y", 1, "2026-03-07", now - 36000 - 60, empty, now,
                          berlin()).endedAt,
            now - 36000);
}

TEST_F(FocusingTest, CorrectRemovesOrSetsTheLength) {
  start("write", t0, Pomodoro::standard());
  Focusing::pause(data, t0 + 100);
  Focusing::resume(data, t0 + 200);
  const std::string open = data.focusSessions[0].id;
  EXPECT_EQ(refusal([&] { Focusing::correct(open, 30, false, data, t0 + 300); }),
            "That session is still on. Finish it first.");
  // Removing is refused for a running session just as changing its length is.
  EXPECT_EQ(refusal([&] { Focusing::correct(open, 0, true, data, t0 + 300); }),
            "That session is still on. Finish it first.");
  EXPECT_EQ(refusal([&] { Focusing::correct("nope", 0, true, data, t0 + 300); }),
            "There is no focus session \"nope\".");
  Focusing::stop(data, t0 + 3000);
  // The accepted lengths are 1 to 960 minutes, so 961 and 0 are the nearest values outside. Zero
  // is refused only when a length is being set; the removal at the end passes 0 as well.
  EXPECT_EQ(refusal([&] { Focusing::correct(open, 961, false, data, t0 + 3100); }),
            "A session lasts between 1 minute and 16 hours.");
  EXPECT_EQ(refusal([&] { Focusing::correct(open, 0, false, data, t0 + 3100); }),
            "A session lasts between 1 minute and 16 hours.");

  FocusSession fixed = Focusing::correct(open, 30, false, data, t0 + 3100);
  // Pauses and rounds are dropped because they would take time off the span. Without them, start
  // to end is exactly the 30 minutes asked for, and `worked` gives 1800.
  EXPECT_EQ(fixed.pausedSeconds, 0);
  EXPECT_FALSE(fixed.pomodoro);
  EXPECT_EQ(fixed.endedAt, t0 + 1800);
  EXPECT_EQ(fixed.worked(t0), 1800);
  EXPECT_EQ(fixed.modifiedAt, t0 + 3100);
  // The session is corrected in place: same list, same id, no second entry.
  EXPECT_EQ(data.focusSessions, std::vector<FocusSession>{fixed});
  EXPECT_EQ(Focusing::correct(open, 960, false, data, t0 + 3200).endedAt, t0 + 960 * 60);

  FocusSession removed = Focusing::correct(open, 0, true, data, t0 + 3300);
  EXPECT_EQ(removed.id, open);
  EXPECT_TRUE(data.focusSessions.empty());
  EXPECT_EQ(data.deleted.at("focus:" + open), t0 + 3300);
}

TEST_F(FocusingTest, NotesAreCleanedAndAnUnchangedNoteKeepsTheStamp) {
  FocusSession s = start("write", t0);
  FocusSession noted = Focusing::setNote(s.id, "  a  \n\n\t b \r\n", data, t0 + 10);
  // Each line is trimmed and blank lines go, including the one that holds only a tab and the
  // carriage return at the end.
  EXPECT_EQ(noted.note, "a\nb");
  EXPECT_EQ(noted.modifiedAt, t0 + 10);
  EXPECT_EQ(Focusing::setNote(s.id, "a\nb", data, t0 + 20).modifiedAt, t0 + 10);
  // U+2028 is a line separator and counts as blank here. A note with nothing left is removed
  // rather than stored as empty text.
  FocusSession cleared = Focusing::setNote(s.id, " \n \u2028 ", data, t0 + 30);
  EXPECT_FALSE(cleared.note);
  EXPECT_EQ(cleared.modifiedAt, t0 + 30);
  // Clearing an absent note is no change.
  EXPECT_EQ(Focusing::setNote(s.id, "", data, t0 + 40).modifiedAt, t0 + 30);
  EXPECT_EQ(refusal([&] { Focusing::setNote("nope", "x", data, t0); }),
            "There is no focus session \"nope\".");

  // 600 characters are kept, counted as user-perceived characters.
  std::string accents;
  for (int i = 0; i < 601; ++i) accents += "e\u0301";
  std::string kept;
  for (int i = 0; i < 600; ++i) kept += "e\u0301";
  // The 601st letter is cut whole. In the next check the line feed is the 600th character, so the
  // cut falls right after it; trimming must follow the cut to leave just the 599 letters.
  EXPECT_EQ(Focusing::cleanNote(accents), kept);
  // A cut right after a line feed leaves no trailing break.
  EXPECT_EQ(Focusing::cleanNote(std::string(599, 'a') + "\nbc"), std::string(599, 'a'));
}

TEST_F(FocusingTest, ListsAndPerDayTotals) {
  // Half an hour past midnight, so that the open session started at 23:50 spans two dates.
  const Date now = at(2026, 3, 8, 0, 30);
  auto make = [](std::string id, std::optional<std::string> taskID, std::string day, Date start,
                 std::optional<Date> end, std::optional<std::string> note) {
    FocusSession s;
    s.id = std::move(id);
    s.taskID = std::move(taskID);
    s.title = "t";
    s.day = std::move(day);
    s.startedAt = start;
    s.endedAt = end;
    s.note = std::move(note);
    return s;
  };
  // Stored out of start order, so the lists below show the sorting and not the order of storage.
  data.focusSessions = {
      make("b", "write", "2026-03-07", at(2026, 3, 7, 10), at(2026, 3, 7, 10, 30), "later"),
      make("a", "write", "2026-03-07", at(2026, 3, 7, 9), at(2026, 3, 7, 9, 15), "first"),
      make("c", "write", "2026-03-07", at(2026, 3, 7, 9), at(2026, 3, 7, 9, 1), ""),
      make("d", "read", "2026-03-06", at(2026, 3, 6, 9), at(2026, 3, 6, 10), "other"),
      // Open since 23:50 on the 7th: counted under its own day up to now.
      make("e", std::nullopt, "2026-03-07", at(2026, 3, 7, 23, 50), std::nullopt, std::nullopt),
  };
  auto idsOf = [](const std::vector<FocusSession>& list) {
    std::string out;
    for (const FocusSession& s : list) out += s.id;
    return out;
  };
  // By start time, with a before c although both start at 9:00. The open session is listed too.
  EXPECT_EQ(idsOf(Focusing::sessionsOn("2026-03-07", data)), "acbe");
  // Latest start first, the reverse of the day list. Session c is left out for its empty note and
  // d because it belongs to another task.
  EXPECT_EQ(idsOf(Focusing::notes("write", data)), "ba");

  auto byDay = Focusing::focusSecondsByDay(data, now);
  EXPECT_EQ(byDay, (std::map<std::string, double>{{"2026-03-06", 3600},
                                                  {"2026-03-07", 1800 + 900 + 60 + 2400}}));
  // The day adds up to 5160 seconds, which is 86 minutes; 40 of them come from the open session.
  EXPECT_EQ(Focusing::focusMinutes("2026-03-07", data, now), 86);
  // The 30 minutes after midnight do not count for the 8th, since a session belongs wholly to its
  // own day.
  EXPECT_EQ(Focusing::focusMinutes("2026-03-08", data, now), 0);
  EXPECT_TRUE(Focusing::focusSecondsByDay(AppData{}, now).empty());
  data.updateDay("2026-03-07", [](DayRecord& r) { r.deepWorkMinutes = 14.5; });
  // The 14.5 minutes kept in the day record are added to the 86 from sessions. The 6th has no such
  // record and gives its 60 minutes of focus alone.
  EXPECT_EQ(Focusing::deepWorkMinutes("2026-03-07", data, now), 100.5);
  EXPECT_EQ(Focusing::deepWorkMinutes("2026-03-06", data, now), 60);
}

}  // namespace
}  // namespace kova
