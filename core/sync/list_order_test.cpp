/*
 * Checks settling and the sorts on small hand-made lists whose records vary in the few fields that
 * matter. Builder functions fill the rest with fixed values, and times come from one helper, so an
 * expected end reads as a clock time. Order is compared through the list of ids alone; the first
 * settling test also compares whole records, to show which ones stay untouched.
 */
#include "core/sync/list_order.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kova::Sync {
namespace {

// A point in time on one morning, by hour and minute.
Date at(int hour, int minute) { return Date(800000000.0 + hour * 3600.0 + minute * 60.0); }

// `modifiedAt` begins equal to the start, so a session ended by settling has its stamp raised to
// the kept start when that is later. The non-zero `pausedSeconds` lets a test notice if settling
// changed it.
FocusSession focus(std::string id, Date startedAt, std::optional<Date> endedAt = std::nullopt,
                   std::optional<Date> pausedAt = std::nullopt) {
  FocusSession session;
  session.id = std::move(id);
  session.title = "Deep work";
  session.day = "2026-05-04";
  session.startedAt = startedAt;
  session.endedAt = endedAt;
  session.pausedAt = pausedAt;
  session.pausedSeconds = 90;
  session.modifiedAt = startedAt;
  return session;
}

template <class T>
std::vector<std::string> ids(const std::vector<T>& records) {
  std::vector<std::string> out;
  for (const T& record : records) out.push_back(record.id);
  return out;
}

TEST(SettleFocusSessionsTest, TheLatestStartKeepsRunningAndTheOthersEndWhereItBegan) {
  struct Case {
    const char* name;
    std::vector<FocusSession> sessions;
    // Per session in list order: the expected `endedAt`, none while still running.
    std::vector<std::optional<Date>> ends;
  };
  // Expected ends follow the list order, not the time order: with three running, c keeps running
  // in first place, a ends at c's start, 11:00, and b at its own pause, 10:15.
  const Case cases[] = {
      {"two running: the earlier ends at the later's start",
       {focus("a", at(9, 0)), focus("b", at(10, 0))},
       {at(10, 0), std::nullopt}},
      {"a paused one ends at its pause",
       {focus("a", at(9, 0), std::nullopt, at(9, 30)), focus("b", at(10, 0))},
       {at(9, 30), std::nullopt}},
      {"a pause after the kept one's start still ends it there",
       {focus("a", at(9, 0), std::nullopt, at(10, 20)), focus("b", at(10, 0))},
       {at(10, 0), std::nullopt}},
      {"equal starts: the greater id keeps running, whatever the list order",
       {focus("b", at(10, 30)), focus("a", at(10, 30))},
       {std::nullopt, at(10, 30)}},
      {"three running: the two earlier end, the last stays",
       {focus("c", at(11, 0)), focus("a", at(9, 0)), focus("b", at(10, 0), std::nullopt, at(10, 15))},
       {std::nullopt, at(11, 0), at(10, 15)}},
      {"finished sessions are not touched",
       {focus("a", at(8, 0), at(8, 45)), focus("b", at(9, 0)), focus("c", at(10, 0))},
       {at(8, 45), at(10, 0), std::nullopt}},
      {"one running: unchanged",
       {focus("a", at(8, 0), at(8, 45)), focus("b", at(9, 0), std::nullopt, at(9, 10))},
       {at(8, 45), std::nullopt}},
  };
  for (const Case& c : cases) {
    const std::vector<FocusSession> settled = settleFocusSessions(c.sessions);
    ASSERT_EQ(ids(settled), ids(c.sessions)) << c.name << ": the list keeps its order";
    for (std::size_t i = 0; i < settled.size(); ++i) {
      const FocusSession& before = c.sessions[i];
      const FocusSession& after = settled[i];
      EXPECT_EQ(after.endedAt, c.ends[i]) << c.name << ", " << before.id;
      EXPECT_EQ(after.pausedSeconds, before.pausedSeconds) << c.name;
      // A session that was finished before, or is still running after, must equal its input as a
      // whole. The rest were ended by settling: their pause is gone and their stamp has not gone
      // back.
      if (before.endedAt || !after.endedAt) {
        EXPECT_EQ(after, before) << c.name << ": " << before.id << " is left as it was";
      } else {
        EXPECT_EQ(after.pausedAt, std::nullopt) << c.name;
        EXPECT_GE(after.modifiedAt, before.modifiedAt) << c.name;
      }
    }
  }
}

// Both a and c end at the kept start, 10:00, but the stamp is the later of two times: a rises from
// 9:05 to 10:00, while c keeps 12:00, so a later edit is not set back.
TEST(SettleFocusSessionsTest, AnEndedSessionIsStampedNoEarlierThanTheKeptStart) {
  FocusSession early = focus("a", at(9, 0));
  early.modifiedAt = at(9, 5);
  FocusSession edited = focus("c", at(9, 30));
  edited.modifiedAt = at(12, 0);  // changed after the kept session began
  const std::vector<FocusSession> settled =
      settleFocusSessions({early, focus("b", at(10, 0)), edited});
  EXPECT_EQ(settled[0].modifiedAt, at(10, 0));
  EXPECT_EQ(settled[2].modifiedAt, at(12, 0));
  EXPECT_EQ(settled[2].endedAt, at(10, 0));
}

// Only the id and the last change vary, the two values the ordering reads.
FavoriteMeal favorite(std::string id, Date modifiedAt) {
  return FavoriteMeal{std::move(id), "Porridge", 350, 12, 60, 6, modifiedAt};
}

// The base holds x twice, at 0 and 3. The first place counts, so x precedes z at 2; with the last
// one z would lead. The others, v and w, have no place and follow by last change, 10:00 before
// 12:00. The new change time of z plays no part.
TEST(OrderFavoritesTest, TheBaseOrderFirstThenNewOnesOldestChangeFirst) {
  const std::vector<FavoriteMeal> base = {favorite("x", at(9, 0)), favorite("y", at(8, 0)),
                                          favorite("z", at(7, 0)), favorite("x", at(6, 0))};
  // Y deleted, W and V added, Z changed since: the base's order still holds for X and Z.
  const std::vector<FavoriteMeal> merged = {favorite("w", at(12, 0)), favorite("z", at(11, 0)),
                                            favorite("v", at(10, 0)), favorite("x", at(9, 0))};
  EXPECT_EQ(ids(orderFavorites(merged, base)), (std::vector<std::string>{"x", "z", "v", "w"}));

  // No base: by the last change, then by id.
  const std::vector<FavoriteMeal> firstSync = {favorite("b", at(9, 0)), favorite("c", at(8, 0)),
                                               favorite("a", at(9, 0))};
  EXPECT_EQ(ids(orderFavorites(firstSync, {})), (std::vector<std::string>{"c", "a", "b"}));
}

DayTask task(std::string id, std::string day, double order) {
  return DayTask{std::move(id), "Write", std::move(day), 30, order, std::nullopt, at(9, 0)};
}

TEST(ListOrderTest, EachListByItsKeyFieldAfterField) {
  // t4 has the lowest `order` but the latest day, so it comes last; t1 and t3 share day and order,
  // and the id decides.
  std::vector<DayTask> tasks = {task("t4", "2026-05-05", 0), task("t2", "2026-05-04", 2),
                                task("t3", "2026-05-04", 1), task("t1", "2026-05-04", 1)};
  sortTasks(tasks);
  EXPECT_EQ(ids(tasks), (std::vector<std::string>{"t1", "t3", "t2", "t4"}));

  std::vector<FocusSession> sessions = {focus("b", at(10, 0)), focus("c", at(9, 0)),
                                        focus("a", at(10, 0))};
  sortFocusSessions(sessions);
  EXPECT_EQ(ids(sessions), (std::vector<std::string>{"c", "a", "b"}));

  auto meal = [](std::string id, Date eaten) {
    return Meal{std::move(id), "2026-05-04", eaten, "Soup", "", 300, 10, 30, 8, at(0, 0)};
  };
  std::vector<Meal> meals = {meal("m2", at(12, 0)), meal("m3", at(8, 0)), meal("m1", at(12, 0))};
  sortMeals(meals);
  EXPECT_EQ(ids(meals), (std::vector<std::string>{"m3", "m1", "m2"}));

  // Ids compare upper-cased: "a…" sorts before "B…", though its first byte is greater.
  auto workout = [](std::string id, Date started) {
    return WorkoutSession::make(std::move(id), std::nullopt, "Legs", started, started + 3600, {},
                                std::nullopt);
  };
  // c0000000 has the greatest id yet comes first by its 7:00 start, which shows that the id only
  // breaks ties.
  std::vector<WorkoutSession> workouts = {workout("B0000000", at(18, 0)),
                                          workout("a0000000", at(18, 0)),
                                          workout("c0000000", at(7, 0))};
  sortSessions(workouts);
  EXPECT_EQ(ids(workouts), (std::vector<std::string>{"c0000000", "a0000000", "B0000000"}));

  auto schedule = [](std::string id, int start, int end) {
    return BlockSchedule(std::move(id), "Focus", VariroMode::soft, "social", start, end, {2, 3}, at(0, 0));
  };
  // s4 leads by its start of 300 despite its late end of 900; among the three starting at 480, s2
  // ends first at 540, and s1 and s3 tie until the id.
  std::vector<BlockSchedule> schedules = {schedule("s3", 480, 600), schedule("s2", 480, 540),
                                          schedule("s4", 300, 900), schedule("s1", 480, 600)};
  sortSchedules(schedules);
  EXPECT_EQ(ids(schedules), (std::vector<std::string>{"s4", "s2", "s1", "s3"}));
}

}  // namespace
}  // namespace kova::Sync
