/*
 * Drives the record changes through `Changes::perform` on one document in memory and checks three
 * things: the sentence returned, the records and tombstones left behind, and the type and text of
 * a refusal. The steps of a test share the fixture's document and build on each other. A later
 * step may expect an id that an earlier one handed out, or a refusal because an earlier one
 * removed the record, so steps cannot be reordered freely. The clock stands still, which lets
 * stamps be compared with `now` exactly.
 */
#include "core/assistant/record_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/assistant/assistant_test_support.h"
#include "core/assistant/perform_change.h"
#include "core/daily/nutrition.h"
#include "core/daily/tasks.h"

namespace kova {
namespace {

using C = Change;
using testing::at;
using testing::berlin;

class RecordChangesTest : public ::testing::Test {
 protected:
  // Never passed to `perform`, yet the expected sentences depend on it: new records get 00000001,
  // 00000002 and so on. Another add placed before an existing step would shift the ids that the
  // later steps expect.
  testing::CountingIDs ids;
  const Date now = at(2026, 12, 25, 10, 0);  // today is 2026-12-25
  AppData data;

  // Works on the fixture's own document and not on a copy, so a test can inspect `data` afterwards
  // and the next call sees what this one wrote.
  ChangeOutcome perform(const Change& change) { return Changes::perform(change, data, now, berlin()); }

  // The sentence of the refusal of type R that the change throws.
  template <class R>
  std::string refusal(const Change& change) {
    // R is part of the expectation: `Changes::Refusal` means the change itself refused,
    // `Tasks::Refusal` or `Nutrition::Refusal` that the daily service did. An exception of another
    // type is not caught here and fails the test by itself.
    try {
      perform(change);
    } catch (const R& r) {
      return r.message();
    }
    // Reached when the change went through without throwing. The failure is recorded without
    // ending the test, and the empty text returned then fails the caller's comparison as well.
    ADD_FAILURE() << "no refusal of the expected kind";
    return {};
  }
};

// Covers the three ways a day is worded: today, tomorrow, and weekday with date for 5 January,
// eleven days on. The first title also shows the clean-up: outer spaces go and the line break
// becomes one space.
TEST_F(RecordChangesTest, AddTaskStoresItOnTheDayWithSixtyMinutesByDefault) {
  EXPECT_EQ(perform(C::AddTask{std::nullopt, NewTask("  Write\nreport ", std::nullopt)}),
            ChangeOutcome::made("Added \"Write report\" to today. Its id is 00000001."));
  EXPECT_EQ(perform(C::AddTask{"2026-12-26", NewTask("Read", 25)}).message,
            "Added \"Read\" to tomorrow. Its id is 00000002.");
  EXPECT_EQ(perform(C::AddTask{"2027-01-05", NewTask("Read", 25)}).message,
            "Added \"Read\" to Tue 5 Jan. Its id is 00000003.");
  // ASSERT and not EXPECT, because the lines below index into the list and must not run on a
  // shorter one.
  ASSERT_EQ(data.tasks.size(), 3u);
  EXPECT_EQ(data.tasks[0].plannedMinutes, 60);
  EXPECT_EQ(data.tasks[0].day, "2026-12-25");
  EXPECT_EQ(data.tasks[0].modifiedAt, now);
  EXPECT_EQ(data.tasks[1].plannedMinutes, 25);
  EXPECT_EQ(data.tasks[1].day, "2026-12-26");
}

// The limits are tried one step outside: 2027-12-26 is a day past the year ahead, 2026-12-24 is
// yesterday, and 4 minutes is one short of the least a task may take. The first three expect the
// refusal type of the change, the last that of the task service.
TEST_F(RecordChangesTest, AddTaskChecksTheDayBeforeTheTaskRules) {
  // The plan window's sentences, not those of `Tasks::add`.
  EXPECT_EQ(refusal<Changes::Refusal>(C::AddTask{"2027-12-26", NewTask("Read", 5)}),
            "A day can be planned up to a year ahead.");
  EXPECT_EQ(refusal<Changes::Refusal>(C::AddTask{"2026-12-24", NewTask("Read", 5)}),
            "2026-12-24 is over. A day can be planned from today on.");
  EXPECT_EQ(refusal<Changes::Refusal>(C::AddTask{"26-12-2026", NewTask("Read", 5)}), "\"26-12-2026\" is not a date.");
  EXPECT_EQ(refusal<Tasks::Refusal>(C::AddTask{std::nullopt, NewTask("Read", 4)}),
            "A task takes between 5 minutes and 10 hours.");
  // None of the four refused adds may have left a task behind.
  EXPECT_TRUE(data.tasks.empty());
}

// One task of today and one of yesterday are removed, so both day words appear, and c3 has to stay
// untouched.
TEST_F(RecordChangesTest, RemoveTaskWritesItsTombstone) {
  data.tasks = {testing::dayTask("a1", "Write", "2026-12-24", 1), testing::dayTask("b2", "Read", "2026-12-25", 2),
                testing::dayTask("c3", "Call", "2026-12-25", 3)};
  EXPECT_EQ(perform(C::RemoveTask{"b2"}), ChangeOutcome::made("Removed \"Read\" from today."));
  EXPECT_EQ(perform(C::RemoveTask{"a1"}).message, "Removed \"Write\" from yesterday.");
  ASSERT_EQ(data.tasks.size(), 1u);
  EXPECT_EQ(data.tasks[0].id, "c3");
  EXPECT_EQ(data.deleted.at("task:b2"), now);
  EXPECT_EQ(data.deleted.at("task:a1"), now);
  // A removed id is unknown from then on. The next line asks for "C3" while "c3" is still stored,
  // which pins that ids are matched with their case.
  EXPECT_EQ(refusal<Tasks::Refusal>(C::RemoveTask{"b2"}), "There is no task \"b2\".");
  EXPECT_EQ(refusal<Tasks::Refusal>(C::RemoveTask{"C3"}), "There is no task \"C3\".");
}

// Reversing seven tasks moves six of them, while t4 is fourth in both orders. That gives one test
// both a task that must be stamped and one that must not.
TEST_F(RecordChangesTest, ReorderTasksNamesTheFirstFiveTitles) {
  std::vector<std::string> order;
  for (int i = 1; i <= 7; ++i) {
    const std::string id = "t" + std::to_string(i);
    data.tasks.push_back(testing::dayTask(id, "Task " + std::to_string(i), "2026-12-25", i));
    order.insert(order.begin(), id);  // the reverse order
  }
  EXPECT_EQ(perform(C::ReorderTasks{order}),
            ChangeOutcome::made(
                "In this order now: \"Task 7\", \"Task 6\", \"Task 5\", \"Task 4\", \"Task 3\" and 2 more."));
  // The list itself is not rearranged: t7 still sits at position 6 of the vector, and just its
  // `order` field has become 1.
  EXPECT_EQ(data.tasks[6].order, 1);
  EXPECT_EQ(data.tasks[6].modifiedAt, now);
  EXPECT_EQ(data.tasks[3].modifiedAt, testing::kOldStamp);  // kept its place

  // Five listed ids are the edge of the sentence: all are named and the "and … more" ending falls
  // away, although the document holds seven tasks.
  EXPECT_EQ(perform(C::ReorderTasks{{"t1", "t2", "t3", "t4", "t5"}}).message,
            "In this order now: \"Task 1\", \"Task 2\", \"Task 3\", \"Task 4\", \"Task 5\".");
  EXPECT_EQ(refusal<Tasks::Refusal>(C::ReorderTasks{{"t1", "t1"}}), "A task is named twice in the new order.");
}

// The tombstone keys carry the kind before the id, "meal:" or "favorite:", so equal ids of
// different kinds stay apart. Asking for the same ids again at the end must be refused, as the
// records are gone.
TEST_F(RecordChangesTest, MealsAndFavouritesAreRemovedWithTheirTombstones) {
  data.meals = {testing::meal("m1", "Tea", "2026-12-24", 0), testing::meal("m2", "Oats", "2026-12-25", 400)};
  data.favoriteMeals = {testing::favorite("f1", "Oats")};
  // The day is shown as stored, not as a day word.
  EXPECT_EQ(perform(C::RemoveMeal{"m1"}), ChangeOutcome::made("Removed \"Tea\" (0 kcal) from 2026-12-24."));
  EXPECT_EQ(perform(C::RemoveFavorite{"f1"}), ChangeOutcome::made("\"Oats\" is no longer a favourite."));
  EXPECT_EQ(data.meals.size(), 1u);
  EXPECT_TRUE(data.favoriteMeals.empty());
  EXPECT_EQ(data.deleted.at("meal:m1"), now);
  EXPECT_EQ(data.deleted.at("favorite:f1"), now);
  EXPECT_EQ(refusal<Nutrition::Refusal>(C::RemoveMeal{"m1"}), "There is no meal \"m1\".");
  EXPECT_EQ(refusal<Nutrition::Refusal>(C::RemoveFavorite{"f1"}), "There is no favourite \"f1\".");
}

// A change with just a name is enough for a favourite. Its note and date are filled in to show
// that they leave no trace in the record.
TEST_F(RecordChangesTest, SaveFavoriteTakesAbsentAmountsAsZero) {
  MealChange soup;
  soup.name = "Soup";
  soup.note = "not kept";
  soup.date = "2026-12-24";
  EXPECT_EQ(perform(C::SaveFavorite{soup}),
            ChangeOutcome::made("Kept \"Soup\" as a favourite: 0 kcal, 0 g protein. Its id is 00000001."));
  ASSERT_EQ(data.favoriteMeals.size(), 1u);
  // Compares the whole record, so an amount that is not 0 or a stamp other than `now` fails here
  // too.
  EXPECT_EQ(data.favoriteMeals[0], (FavoriteMeal{"00000001", "Soup", 0, 0, 0, 0, now}));

  // "SOUP" finds "Soup" despite the different case, so the favourite is replaced under its old id
  // and the list keeps one entry. The 1250 kcal also show the thousands separator in the message.
  MealChange again;
  again.name = "SOUP";
  again.calories = 1250;
  again.protein = 40;
  EXPECT_EQ(perform(C::SaveFavorite{again}).message,
            "Kept \"SOUP\" as a favourite: 1,250 kcal, 40 g protein. Its id is 00000001.");
  EXPECT_EQ(data.favoriteMeals.size(), 1u);
  // With no name in the change, the service receives an empty one and refuses it.
  EXPECT_EQ(refusal<Nutrition::Refusal>(C::SaveFavorite{MealChange{}}), "A meal needs a name.");
}

// The refused weights lie just outside the bounds, 29.9 and 250.01, while 250 itself is logged
// further down. The case of 2026-12-26 with 10 kg breaks both rules and must get the sentence
// about the day.
TEST_F(RecordChangesTest, LogWeightChecksTheDayThenTheWeight) {
  struct Case {
    std::optional<std::string> date;
    double weight;
    std::string message;
  };
  // 400 calendar days before 2026-12-25 is 2025-11-20.
  for (const Case& c : std::vector<Case>{
           {"2026-12-26", 80, "2026-12-26 has not happened yet."},
           {"2025-11-19", 80, "2025-11-19 is more than 400 days back."},
           {"2026-12-24", 29.9, "Body weight is between 30 and 250 kg."},
           {std::nullopt, 250.01, "Body weight is between 30 and 250 kg."},
           {"2026-12-26", 10, "2026-12-26 has not happened yet."},
           {"2026-12-5", 80, "\"2026-12-5\" is not a date."},
       }) {
    EXPECT_EQ(refusal<Changes::Refusal>(C::LogWeight{c.date, c.weight}), c.message);
  }
  // No refused weighing may have created a day record.
  EXPECT_TRUE(data.days.empty());

  // Exactly 400 days back is still allowed. As no later weighing exists yet, even this old one
  // becomes the weight the app reckons with.
  EXPECT_EQ(perform(C::LogWeight{"2025-11-20", 80}).message,
            "Body weight for Thu 20 Nov: 80 kg. Kova calculates with it from now on.");
  EXPECT_EQ(perform(C::LogWeight{std::nullopt, 72.34}).message,
            "Body weight for today: 72.3 kg. Kova calculates with it from now on.");
  // 72.34 is rounded before it is stored, not just in the message: the settings and the day record
  // both hold 72.3.
  EXPECT_EQ(data.settings.bodyweight, 72.3);
  EXPECT_EQ(data.days.at("2026-12-25").bodyWeight, 72.3);
  // An older day than the latest weighing does not become the weight the app reckons with.
  EXPECT_EQ(perform(C::LogWeight{"2026-12-24", 250}).message, "Body weight for yesterday: 250 kg.");
  EXPECT_EQ(data.settings.bodyweight, 72.3);
  EXPECT_EQ(data.days.at("2026-12-24").bodyWeight, 250);
}

}  // namespace
}  // namespace kova
