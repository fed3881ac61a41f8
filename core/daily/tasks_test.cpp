/*
 * Checks the task rules on a small in-memory document at one fixed moment, using the Berlin
 * calendar. The fixture holds the document, the moment and two helpers: one adds a task with short
 * defaults, the other runs an edit that must be refused and hands back its message. Tests fill the
 * document through the real `add` or write records straight into it, then compare returned tasks,
 * stored tasks and stamps. Calls pass `now` plus a small offset, so a stamp shows which call wrote
 * it.
 */
#include "core/daily/tasks.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/daily/daily_test_support.h"

namespace kova {
namespace {

using testing::at;
using testing::berlin;
using testing::countedID;

class TasksTest : public ::testing::Test {
 protected:
  // With this member in the fixture the first task added in a test gets `countedID(1)`, which
  // makes ids predictable.
  testing::CountingIDs ids;
  const Date now = at(2026, 3, 7, 12, 0);
  // Must name the day of `now`, because `add` and `move` work out today from `now` while the tests
  // pass this key.
  const std::string today = "2026-03-07";
  AppData data;

  DayTask add(std::string title, std::string day = "2026-03-07", int64_t minutes = 30) {
    return Tasks::add(title, minutes, day, data, now, berlin());
  }
  // Runs an operation that must throw `Tasks::Refusal` and returns the message. It compares the
  // whole document with a copy taken before the call, so a write ahead of the throw fails the
  // test. When nothing is thrown it records a failure and returns an empty text.
  std::string refusal(const std::function<void()>& operation) {
    const AppData before = data;
    try {
      operation();
    } catch (const Tasks::Refusal& r) {
      EXPECT_EQ(data, before) << r.message();
      return r.message();
    }
    ADD_FAILURE() << "no refusal";
    return "";
  }
};

TEST_F(TasksTest, AddCleansTheTitleAndNumbersAcrossDays) {
  // The outer blanks go and the line break inside becomes a single space.
  DayTask a = add("  Write\nreport ", today, 45);
  EXPECT_EQ(a.id, countedID(1));
  EXPECT_EQ(a.title, "Write report");
  EXPECT_EQ(a.day, today);
  EXPECT_EQ(a.plannedMinutes, 45);
  EXPECT_EQ(a.order, 1);
  EXPECT_FALSE(a.doneAt);
  EXPECT_EQ(a.modifiedAt, now);
  // The second task is on another day and still gets 2, since the numbering spans all days.
  EXPECT_EQ(add("Later", "2026-04-01").order, 2);
  EXPECT_EQ(data.tasks.size(), 2u);
  EXPECT_EQ(data.tasks[0], a);
  EXPECT_EQ(Tasks::nextOrder(data), 3);
  EXPECT_EQ(Tasks::nextOrder(AppData{}), 1);
  // 120 characters are kept, counted as user-perceived characters.
  std::string accents;
  // Each round adds the letter e and a combining accent: three bytes in UTF-8, two code points,
  // one perceived character.
  for (int i = 0; i < 121; ++i) accents += "e\u0301";
  // Of 121 characters the last is cut, which is three bytes: 363 become 360. A limit counted in
  // bytes or code points would cut much earlier.
  EXPECT_EQ(add(accents).title, accents.substr(0, accents.size() - 3));
}

TEST_F(TasksTest, AddRefusesInItsOrder) {
  // Stays open and differs from the last row of the table only in letter case, so that row tests
  // case folding.
  add("read BOOK");
  struct Case {
    const char* title;
    int64_t minutes;
    const char* day;
    const char* message;
  };
  // The first two rows break several rules at once to fix which message wins: the title before the
  // minutes, the minutes before the day. "2026-3-8" and "someday" sort after today as text, so
  // they get the message about the year ahead although neither is a canonical key.
  const Case cases[] = {
      {" \n ", 4, "2025-1-5", "A task needs a name."},
      {"x", 4, "2025-1-5", "A task takes between 5 minutes and 10 hours."},
      {"x", 601, "2026-03-07", "A task takes between 5 minutes and 10 hours."},
      {"x", 5, "2026-03-06", "2026-03-06 is over. A task can be planned from today on."},
      {"x", 5, "2026-3-8", "A task can be planned up to a year ahead."},
      {"x", 5, "2025-1-5", "2025-1-5 is over. A task can be planned from today on."},
      {"x", 5, "2027-03-08", "A task can be planned up to a year ahead."},
      {"x", 5, "someday", "A task can be planned up to a year ahead."},
      {"Read book", 600, "2026-03-07", "\"Read book\" is already on that day."},
  };
  for (const Case& c : cases) {
    // A refused call leaves the document as it was, so the rows do not influence one another.
    EXPECT_EQ(refusal([&] { Tasks::add(c.title, c.minutes, c.day, data, now, berlin()); }),
              c.message)
        << c.title << " " << c.day;
  }
  // The ends of the window and of the minutes.
  EXPECT_EQ(Tasks::add("x", 5, "2027-03-07", data, now, berlin()).day, "2027-03-07");
  EXPECT_EQ(Tasks::add("y", 600, today, data, now, berlin()).plannedMinutes, 600);
  // A done task of the same title does not stand in the way.
  Tasks::setDone(data.tasks[0].id, true, data, now);
  // The table refused this title while the first task was open. Now that task is done and the same
  // title is accepted.
  EXPECT_EQ(add("Read book").title, "Read book");
}

TEST_F(TasksTest, ADayHoldsThirtyTasks) {
  for (int i = 0; i < 30; ++i) add("T" + std::to_string(i));
  // Fits although today is full, because the limit is counted per day. It then serves as the task
  // that cannot move to today.
  DayTask other = add("Other", "2026-03-08");
  EXPECT_EQ(refusal([&] { add("T30"); }), "A day holds at most 30 tasks.");
  EXPECT_EQ(refusal([&] { Tasks::move(other.id, today, data, now, berlin()); }),
            "A day holds at most 30 tasks.");
  // The count is checked before the title.
  EXPECT_EQ(refusal([&] { add("T0"); }), "A day holds at most 30 tasks.");
}

TEST_F(TasksTest, DateWindow) {
  struct Case {
    const char* day;
    bool ok;
  };
  // Both ends of the window are allowed and the days just outside them are not. The other rows are
  // keys that are not canonical, not a real date, or empty.
  const Case cases[] = {{"2026-03-07", true},  {"2027-03-07", true}, {"2027-03-08", false},
                        {"2026-03-06", false}, {"2026-3-8", false},  {"2026-02-30", false},
                        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(Tasks::checkDate(c.day, today, berlin()), c.ok) << c.day;
  // An unreadable key for today refuses even a day that would otherwise be fine.
  EXPECT_FALSE(Tasks::checkDate("2026-03-08", "today", berlin()));
}

TEST_F(TasksTest, UnknownIdsComeFirst) {
  add("A");
  const std::string message = "There is no task \"nope\".";
  EXPECT_EQ(refusal([&] { Tasks::find("nope", data); }), message);
  EXPECT_EQ(refusal([&] { Tasks::task("nope", data); }), message);
  EXPECT_EQ(refusal([&] { Tasks::remove("nope", data, now); }), message);
  // The empty title is wrong too, yet the id is reported. The move to 1999 and the 0 minutes below
  // work the same way.
  EXPECT_EQ(refusal([&] { Tasks::rename("nope", "", data, now); }), message);
  EXPECT_EQ(refusal([&] { Tasks::setDone("nope", true, data, now); }), message);
  EXPECT_EQ(refusal([&] { Tasks::move("nope", "1999-01-01", data, now, berlin()); }), message);
  EXPECT_EQ(refusal([&] { Tasks::setMinutes("nope", 0, today, data, now); }), message);
  // The first id exists, so this shows that the known task is not touched before the unknown one
  // is found.
  EXPECT_EQ(refusal([&] { Tasks::reorder({data.tasks[0].id, "nope"}, data, now); }), message);
  EXPECT_EQ(Tasks::find(data.tasks[0].id, data), 0u);
}

TEST_F(TasksTest, RemoveRenameAndSetDone) {
  DayTask a = add("A");
  DayTask b = add("B");
  // The returned task equals the one added, old stamp included: the time of removal goes only into
  // the tombstone.
  EXPECT_EQ(Tasks::remove(a.id, data, now + 1), a);
  EXPECT_EQ(data.tasks, std::vector<DayTask>{b});
  EXPECT_EQ(data.deleted.at("task:" + a.id), now + 1);
  // The refused second removal also leaves the tombstone at its first time, which the document
  // comparison in `refusal` covers.
  EXPECT_EQ(refusal([&] { Tasks::remove(a.id, data, now + 2); }), "There is no task \"" + a.id + "\".");

  EXPECT_EQ(refusal([&] { Tasks::rename(b.id, "\n", data, now); }), "A task needs a name.");
  // A rename stamps also when the title stays, and may repeat another task's title.
  DayTask c = add("C");
  // " B " cleans to the title the task already has, and the stamp still moves.
  EXPECT_EQ(Tasks::rename(b.id, " B ", data, now + 3).modifiedAt, now + 3);
  // Equals the open task "C" of the same day under case folding, which `add` would refuse.
  EXPECT_EQ(Tasks::rename(b.id, "c", data, now + 4).title, "c");

  EXPECT_EQ(Tasks::setDone(c.id, true, data, now + 5).doneAt, now + 5);
  // Asking for the state the task is already in keeps both times of the first call, not `now + 6`.
  DayTask again = Tasks::setDone(c.id, true, data, now + 6);
  EXPECT_EQ(again.doneAt, now + 5);
  EXPECT_EQ(again.modifiedAt, now + 5);
  DayTask reopened = Tasks::setDone(c.id, false, data, now + 7);
  EXPECT_FALSE(reopened.doneAt);
  EXPECT_EQ(reopened.modifiedAt, now + 7);
  EXPECT_EQ(Tasks::setDone(c.id, false, data, now + 8).modifiedAt, now + 7);
}

TEST_F(TasksTest, MoveGoesLastOnTheNewDay) {
  DayTask a = add("A");
  add("B", "2026-03-08");
  EXPECT_EQ(Tasks::move(a.id, today, data, now + 1, berlin()), a);  // the same day: unchanged
  DayTask moved = Tasks::move(a.id, "2026-03-08", data, now + 2, berlin());
  EXPECT_EQ(moved.day, "2026-03-08");
  // Orders 1 and 2 are in use, the moved task's own 1 among them, so the next is 3.
  EXPECT_EQ(moved.order, 3);
  EXPECT_EQ(moved.modifiedAt, now + 2);
  // The task changes in place and keeps its index; only `day` and `order` say where it is listed.
  EXPECT_EQ(data.tasks[0], moved);
  // A move does not look at titles.
  add("A", today);
  // Index 2 is the second "A", added just above. The target day already has an open "A", and the
  // move goes through.
  EXPECT_EQ(Tasks::move(data.tasks[2].id, "2026-03-08", data, now, berlin()).title, "A");
  EXPECT_EQ(refusal([&] { Tasks::move(a.id, "2026-03-06", data, now, berlin()); }),
            "2026-03-06 is over. A task can be moved to today or later.");
  EXPECT_EQ(refusal([&] { Tasks::move(a.id, "2027-03-08", data, now, berlin()); }),
            "A task can be planned up to a year ahead.");
}

TEST_F(TasksTest, SetMinutesAddsWorkOfEarlierDays) {
  DayTask a = add("A");
  // Stores a finished session of the given length on the given day. The day is set on its own and
  // need not match the start time, since `setMinutes` selects by `day`.
  auto worked = [&](std::string day, double seconds, std::optional<std::string> task) {
    FocusSession s;
    // Built before `day` is moved from below.
    s.id = day + std::to_string(seconds);
    s.taskID = std::move(task);
    s.title = "A";
    s.day = std::move(day);
    s.startedAt = Date(0);
    s.endedAt = Date(seconds);
    data.focusSessions.push_back(s);
  };
  worked("2026-03-05", 1800, a.id);
  worked("2026-03-06", 870, a.id);           // 44 minutes 30 seconds before today in all
  worked("2026-03-07", 1200, a.id);          // today's work does not count
  worked("2026-03-05", 9000, std::nullopt);  // nor work on no task
  EXPECT_EQ(refusal([&] { Tasks::setMinutes(a.id, 4, today, data, now); }),
            "A task takes between 5 minutes and 10 hours.");
  EXPECT_EQ(refusal([&] { Tasks::setMinutes(a.id, 601, today, data, now); }),
            "A task takes between 5 minutes and 10 hours.");
  DayTask t = Tasks::setMinutes(a.id, 30, today, data, now + 1);
  // 1800 + 870 seconds are 44.5 minutes, rounded to 45, and 30 more make 75.
  EXPECT_EQ(t.plannedMinutes, 75);
  EXPECT_EQ(t.modifiedAt, now + 1);
  // The limit of 600 applies to the minutes asked for, not to the total: 45 + 600 = 645.
  EXPECT_EQ(Tasks::setMinutes(a.id, 600, today, data, now).plannedMinutes, 645);
  // Stored sessions are read unchecked: absurd worked time holds the planned minutes in range.
  worked("2026-03-01", 1e300, a.id);
  // The worked time is held at `INT64_MAX` - 600, so adding 600 lands exactly on the maximum.
  EXPECT_EQ(Tasks::setMinutes(a.id, 600, today, data, now).plannedMinutes, INT64_MAX);
}

TEST_F(TasksTest, ReorderTradesSlotsOrRenumbersTies) {
  DayTask a = add("A");
  DayTask b = add("B");
  DayTask c = add("C", "2026-03-08");
  // A holds 1 and B holds 2. Listing B first gives B the 1 and A the 2.
  Tasks::reorder({b.id, a.id}, data, now + 1);
  EXPECT_EQ(data.tasks[0].order, 2);
  EXPECT_EQ(data.tasks[1].order, 1);
  EXPECT_EQ(data.tasks[0].modifiedAt, now + 1);
  // C was not listed, so it must equal its first copy, stamp included.
  EXPECT_EQ(data.tasks[2], c);
  // Only tasks whose value changes are stamped.
  Tasks::reorder({b.id, c.id}, data, now + 2);
  // B holds 1 and C holds 3, already in the listed order, so neither gets the new stamp.
  EXPECT_EQ(data.tasks[1].modifiedAt, now + 1);
  EXPECT_EQ(data.tasks[2].modifiedAt, now);
  Tasks::reorder({}, data, now + 3);

  // The list has both a repeated and an unknown id; the repetition is reported because it is
  // checked before any lookup.
  EXPECT_EQ(refusal([&] { Tasks::reorder({a.id, "nope", "nope"}, data, now); }),
            "A task is named twice in the new order.");

  // Two tasks of order 3 in a document whose largest order is 7 become 8 and 9 in list order.
  data.tasks[0].order = 3;
  data.tasks[1].order = 3;
  data.tasks[2].order = 7;
  Tasks::reorder({a.id, b.id}, data, now + 4);
  EXPECT_EQ(data.tasks[0].order, 8);
  EXPECT_EQ(data.tasks[1].order, 9);
  EXPECT_EQ(data.tasks[0].modifiedAt, now + 4);
  EXPECT_EQ(data.tasks[1].modifiedAt, now + 4);
}

TEST_F(TasksTest, CarryOverAndLater) {
  // The values are id, title, day, planned minutes, order, time done and time modified. Stored
  // days and orders are mixed on purpose, so that the list from `later` has to be sorted.
  data.tasks = {DayTask{"y1", "Y", "2026-03-06", 30, 4, std::nullopt, Date(1)},
                DayTask{"y2", "Y done", "2026-03-06", 30, 5, Date(2), Date(2)},
                DayTask{"t1", "T", "2026-03-08", 30, 3, std::nullopt, Date(1)},
                DayTask{"f2", "F", "2026-03-10", 30, 2, Date(3), Date(3)},
                DayTask{"f1", "F", "2026-03-10", 30, 1, std::nullopt, Date(1)},
                DayTask{"n1", "N", "2026-03-09", 30, 9, std::nullopt, Date(1)}};
  // Only "y1" is both open and before today. "y2" is as old but done, so it keeps its day.
  EXPECT_TRUE(Tasks::carryOver(today, data, now));
  EXPECT_EQ(data.tasks[0].day, today);
  EXPECT_EQ(data.tasks[0].order, 4);
  EXPECT_EQ(data.tasks[0].modifiedAt, now);
  EXPECT_EQ(data.tasks[1].day, "2026-03-06");
  EXPECT_EQ(data.tasks[2].day, "2026-03-08");
  // Nothing open is left before today, so a repeated call reports no change.
  EXPECT_FALSE(Tasks::carryOver(today, data, now + 1));

  std::string order;
  for (const DayTask& t : Tasks::later(data, now, berlin())) order += t.id + " ";
  // "t1" is planned for tomorrow and is left out. "n1" comes first by its day despite its order of
  // 9; on the 10th, order 1 precedes order 2, and the done "f2" is still listed.
  EXPECT_EQ(order, "n1 f1 f2 ");
}

}  // namespace
}  // namespace kova
