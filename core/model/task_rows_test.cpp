#include "core/model/task_rows.h"

#include <gtest/gtest.h>

namespace kova {
namespace {

const Date T(800'000'000);

DayTask task(std::string id, int64_t minutes, std::optional<Date> doneAt = std::nullopt) {
  return DayTask{std::move(id), "Task", "2026-03-07", minutes, 0, doneAt, T};
}

// An ended session on the task that worked `seconds`, starting at T + start.
FocusSession worked(std::string id, std::string taskID, double start, double seconds) {
  FocusSession s;
  s.id = std::move(id);
  s.taskID = std::move(taskID);
  s.title = "Task";
  s.day = "2026-03-07";
  s.startedAt = T + start;
  s.endedAt = T + start + seconds;
  s.modifiedAt = T;
  return s;
}

TEST(TasksMigrateTest, CompletesAtTheSessionThatReachesThePlannedTime) {
  struct Case {
    double secondSession;
    bool done;
  };
  const Case cases[] = {
      {9 * 60 + 59.6, true},   // 29 min 59.6 s reaches 30 min less half a second
      {9 * 60 + 59.5, true},
      {9 * 60 + 59.4, false},
  };
  for (const Case& c : cases) {
    std::vector<DayTask> tasks{task("t", 30)};
    std::vector<FocusSession> sessions{worked("a", "t", 0, 20 * 60), worked("b", "t", 5000, c.secondSession)};
    Tasks::migrate(tasks, sessions);
    if (c.done) {
      EXPECT_EQ(tasks[0].doneAt, sessions[1].endedAt) << c.secondSession;
      EXPECT_EQ(tasks[0].modifiedAt, *sessions[1].endedAt);
    } else {
      EXPECT_EQ(tasks[0], task("t", 30)) << c.secondSession;
    }
  }
}

TEST(TasksMigrateTest, OrdersByStartThenIdAndCountsOnlyEndedSessionsOfTheTask) {
  std::vector<DayTask> tasks{task("t", 10)};
  FocusSession open = worked("o", "t", 0, 0);
  open.endedAt.reset();
  // Stored out of order, and "y" and "z" start together but end apart, so summing in stored
  // order (z, y, x) or breaking the tie the wrong way (x, z, y) ends at another session.
  std::vector<FocusSession> sessions{
      worked("z", "t", 100, 200),        // same start as "y": comes after it by id
      worked("y", "t", 100, 300),
      worked("x", "t", 50, 100),
      worked("other", "u", 0, 9000),     // another task's time does not count
      open,                              // an open session does not count
  };
  Tasks::migrate(tasks, sessions);
  // x (100 s) + y (300 s) + z (200 s) reaches 599.5 s at z, which ends at T + 300.
  EXPECT_EQ(tasks[0].doneAt, T + 300);
  EXPECT_EQ(tasks[0].modifiedAt, T + 300);
}

TEST(TasksMigrateTest, PomodoroRestsAndPausesDoNotCount) {
  std::vector<DayTask> tasks{task("t", 25)};
  FocusSession s = worked("a", "t", 0, 1790);
  s.pomodoro = Pomodoro(1500, 300);  // 1500 s of work, then a rest
  s.pausedSeconds = 10;
  Tasks::migrate(tasks, {s});
  EXPECT_EQ(tasks[0].doneAt, s.endedAt);
  std::vector<DayTask> longer{task("t", 26)};
  Tasks::migrate(longer, {s});
  EXPECT_FALSE(longer[0].doneAt);
}

TEST(TasksMigrateTest, LeavesDoneTasksAndKeepsALaterStamp) {
  const Date done = T - 50;
  std::vector<DayTask> tasks{task("done", 1, done), task("zero", 0), task("stamped", 1)};
  tasks[2].modifiedAt = T + 99999;
  std::vector<FocusSession> sessions{worked("a", "done", 0, 600), worked("b", "zero", 0, 0),
                                     worked("c", "stamped", 0, 60)};
  Tasks::migrate(tasks, sessions);
  EXPECT_EQ(tasks[0].doneAt, done);
  EXPECT_EQ(tasks[0].modifiedAt, T);
  EXPECT_EQ(tasks[1].doneAt, T);  // planned 0 minutes: done at its first ended session
  EXPECT_EQ(tasks[2].doneAt, T + 60);
  EXPECT_EQ(tasks[2].modifiedAt, T + 99999);
}

TEST(TaskRowTest, ShortTexts) {
  struct Case {
    double spent;
    bool running, done;
    const char* spentText;
    const char* line;
  };
  const Case cases[] = {
      {0.4, false, false, "", "Write report"},
      {0.5, false, false, "1m", "Write report, 1m"},
      {0, true, false, "0m", "Write report, 0m, in focus"},
      {65, true, false, "1h 05m", "Write report, 1h 05m, in focus"},
      {120, true, true, "2h", "Write report, 2h, done"},
      {0, false, true, "", "Write report, done"},
  };
  for (const Case& c : cases) {
    TaskRow row;
    row.title = "Write report";
    row.spent = c.spent;
    row.isRunning = c.running;
    row.isDone = c.done;
    EXPECT_EQ(row.spentText(), c.spentText) << c.spent;
    EXPECT_EQ(row.line(), c.line) << c.spent;
  }
}

TEST(TaskRowTest, GroupTitleIsTheSubjectBeforeTheFirstComma) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"Algebra, chapter 3", "Algebra"},
      {" \tAlgebra \t, chapter 3, part 2", "Algebra"},
      {", starts with a comma", ", starts with a comma"},
      {"   ", "   "},
      {"  No comma  ", "No comma"},
      {"\nLine\n, x", "\nLine\n"},  // line breaks are not trimmed
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Tasks::groupTitle(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace kova
