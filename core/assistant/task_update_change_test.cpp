/*
 * Runs task updates through the shared change fixture and checks the exact message of each refusal
 * and success, then the stored record. The fixture's day is 2026-12-25, which fixes what counts as
 * over, as tomorrow and as too far ahead. Tests that make several changes build on the document
 * left by the one before, so their order matters.
 */
#include "core/assistant/task_update_change.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/daily_changes_test_support.h"

namespace kova {
namespace {

using C = Change;
using testing::dayTask;
using testing::kOldStamp;

class UpdateTaskTest : public testing::DailyChangeTest {
 protected:
  // One task for each starting state: "t1" open and planned for today, "t2" already done, "t3" on
  // a day that is over.
  UpdateTaskTest() {
    data.tasks = {dayTask("t1", "Write", "2026-12-25", 1), dayTask("t2", "Read", "2026-12-25", 2),
                  dayTask("t3", "Old", "2026-12-20", 3)};
    data.tasks[1].doneAt = kOldStamp;
  }

  static C::UpdateTask update(std::string task) { return C::UpdateTask{std::move(task)}; }
};

TEST_F(UpdateTaskTest, Refusals) {
  // Fills 27 December with exactly 30 tasks, so that moving one more there breaks the limit.
  for (int i = 0; i < 30; ++i) data.tasks.push_back(dayTask("f" + std::to_string(i), "Full", "2026-12-27", 10 + i));
  struct Case {
    C::UpdateTask change;
    std::string message;
  };
  // The braces give task id, done, title, minutes and target day, in that order. The last rows ask
  // for what already holds: "  Write " cleans to the present title, and minutes given along with
  // such values still count as no change.
  const std::vector<Case> cases{
      {update("t9"), "There is no task \"t9\"."},
      {update("T1"), "There is no task \"T1\"."},
      {{"t1", std::nullopt, " \n\t"}, "A task needs a name."},
      {{"t1", std::nullopt, std::nullopt, std::nullopt, "2026-12-32"}, "\"2026-12-32\" is not a date."},
      {{"t1", std::nullopt, std::nullopt, std::nullopt, "2026-12-24"},
       "2026-12-24 is over. A day can be planned from today on."},
      {{"t1", std::nullopt, std::nullopt, std::nullopt, "2027-12-26"}, "A day can be planned up to a year ahead."},
      // The window comes before the own-day test: a task of a day that is over stays refused.
      {{"t3", std::nullopt, std::nullopt, std::nullopt, "2026-12-20"},
       "2026-12-20 is over. A day can be planned from today on."},
      {{"t1", std::nullopt, std::nullopt, std::nullopt, "2026-12-27"}, "A day holds at most 30 tasks."},
      {update("t1"), "The task is already like that."},
      {{"t1", false}, "The task is already like that."},
      {{"t2", true}, "The task is already like that."},
      {{"t1", std::nullopt, "  Write "}, "The task is already like that."},
      {{"t1", std::nullopt, std::nullopt, std::nullopt, "2026-12-25"}, "The task is already like that."},
      {{"t1", std::nullopt, std::nullopt, 30},
       "A task has no planned time any more. It is done when it is ticked off."},
      {{"t1", false, "Write", 30, "2026-12-25"},
       "A task has no planned time any more. It is done when it is ticked off."},
  };
  for (const Case& c : cases) expectRefused(c.change, c.message);
}

TEST_F(UpdateTaskTest, SentencesOfEachPart) {
  EXPECT_EQ(made(C::UpdateTask{"t1", true}), "Done: \"Write\".");
  EXPECT_EQ(data.tasks[0].doneAt, now);
  EXPECT_EQ(data.tasks[0].modifiedAt, now);

  // The clock moves on before each change, so a stamp equal to `now` proves that this change wrote
  // it.
  now += 60;
  EXPECT_EQ(made(C::UpdateTask{"t2", false}), "Open again: \"Read\".");
  EXPECT_EQ(data.tasks[1].doneAt, std::nullopt);
  EXPECT_EQ(data.tasks[1].modifiedAt, now);

  now += 60;
  // The first change ticked "t1" off, so false opens it again here. All parts are given at once to
  // pin the order of the sentences, and those after the renaming quote the cleaned title.
  EXPECT_EQ(made(C::UpdateTask{"t1", false, " Draft\nplan ", 45, "2026-12-26"}),
            "Renamed \"Write\" to \"Draft plan\". Open again: \"Draft plan\". Moved \"Draft plan\" to tomorrow. A task "
            "has no planned time any more, so that was left out.");
  const DayTask& t = data.tasks[0];
  EXPECT_EQ(t.title, "Draft plan");
  EXPECT_EQ(t.day, "2026-12-26");
  EXPECT_EQ(t.plannedMinutes, 45);
  EXPECT_EQ(t.modifiedAt, now);
}

TEST_F(UpdateTaskTest, AMovedTaskStaysTheSameRecordAndGoesLast) {
  // With 29 tasks on the day the moved one is the 30th and still fits. Their orders run from 10 to
  // 38, so going last means 39.
  for (int i = 0; i < 29; ++i) data.tasks.push_back(dayTask("f" + std::to_string(i), "Full", "2026-12-28", 10 + i));
  EXPECT_EQ(made(C::UpdateTask{"t1", std::nullopt, std::nullopt, std::nullopt, "2026-12-28"}),
            "Moved \"Write\" to Mon 28 Dec.");
  // The task keeps its place in the vector as well as its id, and no tombstone is left, so this is
  // no delete and insert.
  EXPECT_EQ(data.tasks[0].id, "t1");
  EXPECT_EQ(data.tasks[0].day, "2026-12-28");
  EXPECT_EQ(data.tasks[0].order, 39);
  EXPECT_TRUE(data.deleted.empty());
}

}  // namespace
}  // namespace kova
