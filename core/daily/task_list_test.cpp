/*
 * Checks a day's list against a fixed clock, 7 March 2026 at 15:00, and the days around it. The
 * fixture starts each test with an empty document; `task` and `session` append to it, `rows`
 * builds a list in the Berlin calendar and `ids` flattens it to a string, so one comparison covers
 * which rows appear and in what order. Some tests then change the stored data and build the list
 * again, so the order of their steps matters.
 */
#include "core/daily/task_list.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/daily/daily_test_support.h"

namespace kova {
namespace {

using testing::at;
using testing::berlin;

const std::string yesterday = "2026-03-06";
const std::string today = "2026-03-07";
const std::string tomorrow = "2026-03-08";

class TaskListTest : public ::testing::Test {
 protected:
  const Date now = at(2026, 3, 7, 15, 0);
  AppData data;

  void task(std::string id, std::string day, double order,
            std::optional<Date> doneAt = std::nullopt) {
    data.tasks.push_back(DayTask{id, "Task " + id, std::move(day), 30, order, doneAt, Date(0)});
  }
  // Without `seconds` the session stays open. The reference points into the vector and may dangle
  // once another session is added, so use it at once.
  FocusSession& session(std::optional<std::string> taskID, std::string title, std::string day,
                        Date start, std::optional<double> seconds) {
    FocusSession s;
    s.id = "s" + std::to_string(data.focusSessions.size());
    s.taskID = std::move(taskID);
    s.title = std::move(title);
    s.day = std::move(day);
    s.startedAt = start;
    if (seconds) s.endedAt = start + *seconds;
    data.focusSessions.push_back(s);
    return data.focusSessions.back();
  }
  std::vector<TaskRow> rows(const std::string& day) { return Tasks::rows(day, data, now, berlin()); }
  static std::string ids(const std::vector<TaskRow>& rows) {
    std::string out;
    // A space follows the last id too, which is why the expected strings end in one.
    for (const TaskRow& r : rows) out += r.id + " ";
    return out;
  }
};

TEST_F(TaskListTest, TheNotionRowOnlyForTodayOrEarlierWithMinutes) {
  EXPECT_TRUE(rows(today).empty());
  for (const std::string& day : {yesterday, today, tomorrow}) {
    // Tomorrow gets minutes too, so its empty list below is due to the day and not to missing
    // data.
    data.updateDay(day, [](DayRecord& r) { r.deepWorkMinutes = 42.5; });
  }
  data.updateDay("2026-03-05", [](DayRecord& r) { r.deepWorkMinutes = 0; });
  auto r = rows(yesterday);
  ASSERT_EQ(r.size(), 1u);
  TaskRow notion;
  notion.id = "notion";
  notion.title = "Notion focus log";
  notion.spent = 42.5;
  notion.isDone = true;
  EXPECT_EQ(r[0], notion);
  EXPECT_EQ(rows(today), std::vector<TaskRow>{notion});
  EXPECT_TRUE(rows(tomorrow).empty());
  EXPECT_TRUE(rows("2026-03-05").empty());
}

TEST_F(TaskListTest, UntrackedWorkIsBundledByTaskOrTitle) {
  task("mine", today, 1);
  task("away", yesterday, 2, at(2026, 3, 6, 20));
  // The two Email sessions of today make 600 + 900 = 1500 seconds, 25 minutes. Their bundle starts
  // at 8:00, the earlier of the two, so it comes before "away" at 9:00 although its first stored
  // session is from 11:00.
  session(std::nullopt, "Email", today, at(2026, 3, 7, 11), 600);
  session("away", "Old title", today, at(2026, 3, 7, 9), 300);
  session(std::nullopt, "Email", today, at(2026, 3, 7, 8), 900);
  session("mine", "Task mine", today, at(2026, 3, 7, 10), 1200);
  session("gone", "Removed task", today, at(2026, 3, 7, 12), 60);
  session(std::nullopt, "Email", yesterday, at(2026, 3, 6, 12), 60);  // another day

  auto r = rows(today);
  EXPECT_EQ(ids(r), "work:title:Email work:away work:gone mine ");
  EXPECT_EQ(r[0].spent, 25);
  EXPECT_EQ(r[0].title, "Email");
  EXPECT_FALSE(r[0].task);
  EXPECT_TRUE(r[0].isDone);
  EXPECT_EQ(r[1].title, "Task away");  // the task's title, not the session's
  EXPECT_EQ(r[1].task, data.tasks[1]);
  EXPECT_TRUE(r[1].isDone);
  EXPECT_EQ(r[1].spent, 5);
  EXPECT_EQ(r[2].title, "Removed task");
  EXPECT_TRUE(r[2].isDone);
  EXPECT_EQ(r[3].spent, 20);
  EXPECT_FALSE(r[3].isDone);

  // An open task of another day keeps its row open; a running session makes it run.
  data.tasks[1].doneAt.reset();
  // Started at 14:50 and paused at 14:59, it adds 9 minutes to the 5 from before, hence 14 below:
  // the time since the pause does not count.
  session("away", "Old title", today, at(2026, 3, 7, 14, 50), std::nullopt).pausedAt = now - 60;
  r = rows(today);
  EXPECT_FALSE(r[1].isDone);
  EXPECT_TRUE(r[1].isRunning);
  EXPECT_TRUE(r[1].isPaused);
  EXPECT_EQ(r[1].spent, 14);
  EXPECT_FALSE(r[0].isRunning);
}

TEST_F(TaskListTest, TomorrowShowsCarriedTasksMixedByOrderAndTiesById) {
  task("b", tomorrow, 2);
  task("t", today, 3);
  task("y", yesterday, 1);
  task("yd", yesterday, 0, at(2026, 3, 6, 9));  // done: not carried
  task("a", tomorrow, 2);
  task("f", "2026-03-09", 0);
  auto r = rows(tomorrow);
  // "a" and "b" share the order 2 and go by id although "b" was stored first. "yd" is done and "f"
  // is planned for the 9th, so neither shows.
  EXPECT_EQ(ids(r), "y a b t ");
  EXPECT_TRUE(r[0].isCarried);
  EXPECT_FALSE(r[1].isCarried);
  EXPECT_TRUE(r[3].isCarried);
  // "y" is still open but missing here: older tasks are carried onto tomorrow's list, not today's.
  EXPECT_EQ(ids(rows(today)), "t ");
  EXPECT_FALSE(rows(today)[0].isCarried);
}

TEST_F(TaskListTest, DoneRowsFollowOpenOnesFirstTickedFirst) {
  task("late", today, 1, at(2026, 3, 7, 14));
  task("open2", today, 4);
  task("early", today, 2, at(2026, 3, 7, 9));
  task("tie", today, 0, at(2026, 3, 7, 14));
  task("open1", today, 3);
  // "early" leads the done rows with its 9:00 despite the order 2; "tie" and "late" share 14:00
  // and fall back on their orders 0 and 1.
  EXPECT_EQ(ids(rows(today)), "open1 open2 early tie late ");
  // A later day's list shows done tasks as done whenever they were ticked off.
  // (Today's open tasks are carried onto it.)
  task("ahead", tomorrow, 1, at(2026, 3, 7, 10));
  auto r = rows(tomorrow);
  EXPECT_EQ(ids(r), "open1 open2 ahead ");
  EXPECT_TRUE(r.back().isDone);
}

TEST_F(TaskListTest, APastListShowsATaskTickedOffLaterAsOpen) {
  task("later", yesterday, 1, at(2026, 3, 7, 8));
  // One minute before midnight is still the listed day, so this one stays done.
  task("sameDay", yesterday, 2, at(2026, 3, 6, 23, 59));
  auto r = rows(yesterday);
  EXPECT_EQ(ids(r), "later sameDay ");
  EXPECT_FALSE(r[0].isDone);
  EXPECT_TRUE(r[1].isDone);
}

TEST_F(TaskListTest, TheRunningTaskRunsOnlyOnTodaysList) {
  task("a", today, 1);
  session("a", "Task a", today, now - 600, std::nullopt);
  auto r = rows(today);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_TRUE(r[0].isRunning);
  EXPECT_FALSE(r[0].isPaused);
  EXPECT_EQ(r[0].spent, 10);
  EXPECT_EQ(r[0].line(), "Task a, 10m, in focus");
  data.focusSessions[0].pausedAt = now - 300;
  EXPECT_TRUE(rows(today)[0].isPaused);

  // The task moved to tomorrow: its row there does not run.
  data.tasks[0].day = tomorrow;
  r = rows(tomorrow);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_FALSE(r[0].isRunning);
  // The session still has today as its day, so its time does not follow the task to tomorrow.
  EXPECT_EQ(r[0].spent, 0);
}

TEST_F(TaskListTest, TheGatheredPartsOfADayGiveTheRowsOfTheWholeDocument) {
  task("t1", today, 2);
  task("t2", today, 1, at(2026, 3, 7, 9));
  task("named", "2026-03-01", 1);  // named by a session of today, planned on another day
  task("named", "2026-03-02", 2);  // the same id again: the first one counts
  task("old", "2026-03-03", 1);    // open, carried onto tomorrow
  task("t3", tomorrow, 1);
  task("later", "2026-03-20", 1);
  data.days[today].deepWorkMinutes = 40;
  data.days[yesterday].deepWorkMinutes = 10;
  session("named", "Named", today, at(2026, 3, 7, 8), 600);
  session(std::nullopt, "Email", yesterday, at(2026, 3, 6, 8), 300);
  session("t1", "Task t1", yesterday, at(2026, 3, 6, 9), std::nullopt);  // still open: the running one
  // Stored after the open session but finished, so the running one is not simply the last in the
  // list.
  session("t1", "Task t1", today, at(2026, 3, 7, 10), 900);

  for (const std::string& day : {yesterday, today, tomorrow}) {
    std::vector<const DayTask*> tasks;
    for (const DayTask& t : data.tasks) {
      const bool named = std::any_of(data.focusSessions.begin(), data.focusSessions.end(), [&](const FocusSession& s) {
        return s.day == day && s.taskID == t.id;
      });
      // The least that the second `rows` asks for: the day's tasks, those its sessions name, and
      // for tomorrow the open ones up to today. Leaving out one of these groups would change the
      // rows.
      if (t.day == day || named || (day == tomorrow && t.isOpen() && t.day <= today)) tasks.push_back(&t);
    }
    std::vector<const FocusSession*> sessions;
    for (const FocusSession& s : data.focusSessions) {
      // Open sessions of other days are needed as well: yesterday's makes "t1" run on today's
      // list.
      if (s.day == day || s.isOpen()) sessions.push_back(&s);
    }
    const auto record = data.days.find(day);
    EXPECT_EQ(Tasks::rows(day, tasks, sessions, record != data.days.end() ? &record->second : nullptr, now, berlin()),
              rows(day))
        << day;
  }
  EXPECT_EQ(ids(rows(today)), "notion work:named t1 t2 ");
  EXPECT_EQ(rows(today)[1].task, data.tasks[2]);
  // Index 1 is the Email bundle of 8:00, after the log row; it has no task and so counts as done.
  EXPECT_TRUE(rows(yesterday)[1].isDone);
}

}  // namespace
}  // namespace kova
