/*
 * The tests hand small lists to the sorting functions and compare the order that comes back,
 * mostly as a list of ids. Ties are planted in the lists to show that equal records keep their
 * places, and where even the ids are equal a name tells the records apart. Records get just the
 * fields that the order reads and those needed to recognise them.
 */
#include "core/assistant/snapshot_orders.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kova::Snapshot {
namespace {

// The start is set because the session orders read nothing else; the id only labels the result.
WorkoutSession workout(std::string id, double startedAt) {
  WorkoutSession s;
  s.id = std::move(id);
  s.startedAt = Date(startedAt);
  return s;
}

// Reduces a list to its ids, so that one comparison checks both the order and that no record was
// lost or doubled.
template <class T>
std::vector<std::string> ids(const std::vector<T>& list) {
  std::vector<std::string> out;
  for (const T& item : list) out.push_back(item.id);
  return out;
}

TEST(SnapshotOrders, NewestFirstKeepsStoredOrderAmongEqualStarts) {
  // "a" and "c" start together; reversing an ascending sort would put "c" before "a".
  std::vector<WorkoutSession> sessions{workout("a", 200), workout("b", 100), workout("c", 200), workout("d", 300)};
  EXPECT_EQ(ids(newestSessionsFirst(sessions)), (std::vector<std::string>{"d", "a", "c", "b"}));
  // A session stored last but started first is last here and first in a lift's log.
  EXPECT_EQ(ids(oldestSessionsFirst(sessions)), (std::vector<std::string>{"b", "a", "c", "d"}));

  // "x" and "z" both start at 50 with "y" between them; "y" moves to the front and "x" stays ahead
  // of "z".
  std::vector<FocusSession> focus(3);
  focus[0].id = "x", focus[0].startedAt = Date(50);
  focus[1].id = "y", focus[1].startedAt = Date(90);
  focus[2].id = "z", focus[2].startedAt = Date(50);
  EXPECT_EQ(ids(newestFocusSessionsFirst(focus)), (std::vector<std::string>{"y", "x", "z"}));

  EXPECT_TRUE(newestSessionsFirst({}).empty());
  EXPECT_EQ(ids(newestSessionsFirst({workout("only", 1)})), (std::vector<std::string>{"only"}));
}

TEST(SnapshotOrders, MealsByLaterTimeThenGreaterID) {
  // The two "b1" meals agree in time and id, so only the stable sort decides between them. "c2"
  // has the same time and passes the first of them by its greater id.
  std::vector<Meal> meals(4);
  meals[0].id = "b1", meals[0].at = Date(100), meals[0].name = "first b1";
  meals[1].id = "c2", meals[1].at = Date(100);
  meals[2].id = "a9", meals[2].at = Date(300);
  meals[3].id = "b1", meals[3].at = Date(100), meals[3].name = "second b1";
  std::vector<Meal> sorted = newestMealsFirst(meals);
  EXPECT_EQ(ids(sorted), (std::vector<std::string>{"a9", "c2", "b1", "b1"}));
  EXPECT_EQ(sorted[2].name, "first b1");
}

TEST(SnapshotOrders, LaterTasksByDayThenOrder) {
  auto task = [](std::string id, std::string day, double order) {
    DayTask t;
    t.id = std::move(id), t.day = std::move(day), t.order = order;
    return t;
  };
  // The day outranks the order: 9 on the first of April comes before 1 on the second.
  std::vector<DayTask> tasks{task("late", "2026-04-02", 1), task("early-high", "2026-04-01", 9),
                             task("tie-1", "2026-04-01", 3), task("tie-2", "2026-04-01", 3)};
  EXPECT_EQ(ids(tasksByDay(tasks)), (std::vector<std::string>{"tie-1", "tie-2", "early-high", "late"}));
}

TEST(SnapshotOrders, DaysNewestFirst) {
  EXPECT_EQ(newestDaysFirst({"2026-03-01", "2026-03-10", "2025-12-31"}),
            (std::vector<std::string>{"2026-03-10", "2026-03-01", "2025-12-31"}));
}

TEST(SnapshotOrders, SchedulesByStartEndThenID) {
  auto schedule = [](std::string id, int start, int end, std::string name = "") {
    BlockSchedule s;
    s.id = std::move(id), s.start = start, s.end = end, s.name = std::move(name);
    return s;
  };
  // "z" starts at 480 and so comes first, despite the latest end and the greatest id. Of the four
  // that start at 540, "b" ends last, at 720, and goes behind "c" although its id is smaller.
  std::vector<BlockSchedule> schedules{schedule("b", 540, 720), schedule("z", 480, 1000), schedule("c", 540, 660),
                                       schedule("a", 540, 660, "first a"), schedule("a", 540, 660, "second a")};
  std::vector<BlockSchedule> sorted = schedulesByTime(schedules);
  EXPECT_EQ(ids(sorted), (std::vector<std::string>{"z", "a", "a", "c", "b"}));
  EXPECT_EQ(sorted[1].name, "first a");
}

TEST(SnapshotOrders, TrainingWeekdaysSundayFirst) {
  EXPECT_EQ(weekdaysInOrder({6, 1, 4}), (std::vector<int64_t>{1, 4, 6}));
}

}  // namespace
}  // namespace kova::Snapshot
