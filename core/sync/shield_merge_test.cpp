/*
 * Checks how block lists are ranked and how a whole shield is merged. The rank test takes the keys
 * of the order one at a time. The merge test then runs one shield through additions, removals,
 * tombstones and competing breaks, first with a base and then without, and compares the resulting
 * ids in order.
 */
#include "core/sync/shield_merge.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/model/tombstone.h"
#include "core/variro/sites.h"

namespace kova::Sync {
namespace {

Date at(int hour, int minute) { return Date(800000000.0 + hour * 3600.0 + minute * 60.0); }

// Name and domains are fixed, so lists made here differ only in id and change time.
BlockList list(std::string id, Date modifiedAt) {
  BlockList made;
  made.id = std::move(id);
  made.name = "Games";
  made.domains = {"example.com"};
  made.modifiedAt = modifiedAt;
  return made;
}

// The change time is fixed at 6:00, which the tombstone for "s2" below matches exactly.
BlockSchedule schedule(std::string id, int start, int end) {
  return BlockSchedule(std::move(id), "Mornings", VariroMode::hard, "social", start, end, {2, 3, 4},
                       at(6, 0));
}

template <class T>
std::vector<std::string> ids(const std::vector<T>& records) {
  std::vector<std::string> out;
  for (const T& record : records) out.push_back(record.id);
  return out;
}

TEST(ListRankTest, DefaultIndexThenFirstPlaceInTheBase) {
  // "k" stands at places 0 and 2, so the expected position 0 shows that the first one counts.
  const std::vector<BlockList> base = {list("k", at(1, 0)), list("news", at(1, 0)), list("k", at(2, 0))};
  EXPECT_EQ(listRank(list("social", at(3, 0)), &base).defaultIndex, 0u);
  EXPECT_EQ(listRank(list("news", at(3, 0)), &base).defaultIndex, 1u);
  const ListRank k = listRank(list("k", at(3, 0)), &base);
  EXPECT_EQ(k.defaultIndex, 2u);
  EXPECT_EQ(k.basePosition, 0u);
  EXPECT_EQ(listRank(list("new", at(3, 0)), &base).basePosition, std::numeric_limits<std::size_t>::max());
  EXPECT_EQ(listRank(list("k", at(3, 0)), nullptr).basePosition, std::numeric_limits<std::size_t>::max());
  // The three checks reach one key further each time: the default index beats an older change,
  // then the older change beats the smaller id, then the id settles equal times.
  EXPECT_TRUE(listBefore(list("news", at(9, 0)), list("k", at(1, 0)), &base));
  EXPECT_TRUE(listBefore(list("b", at(1, 0)), list("a", at(2, 0)), &base));
  EXPECT_TRUE(listBefore(list("a", at(1, 0)), list("b", at(1, 0)), &base));
}

TEST(MergeVariroTest, ListsInTheirRankSchedulesByTimesAndTheBreakByItsRule) {
  Variro base = Variro::empty();
  base.lists = {list("work", at(5, 0)), list("news", at(1, 0)), list("games", at(9, 0))};
  base.schedules = {schedule("s1", 480, 600)};

  Variro local = base;
  local.lists.push_back(list("late", at(12, 0)));    // new here
  local.schedules.push_back(schedule("s0", 480, 540));
  local.currentBreak = VariroBreak{at(10, 0), at(10, 15)};
  Variro server = base;
  server.lists.insert(server.lists.begin(), list("early", at(11, 0)));  // new on the server
  // The insertion above moved "work" from place 0 to place 1, so this erases "work" and not the
  // new list.
  server.lists.erase(server.lists.begin() + 1);                         // "work" removed
  server.schedules.push_back(schedule("s2", 300, 400));
  server.currentBreak = VariroBreak{at(10, 5), at(10, 20)};

  const TombstoneMap deleted = {{Tombstone::blocklist("work"), at(13, 0)},
                                {Tombstone::schedule("s2"), at(6, 0)}};  // at its stamp: gone
  const Variro merged = mergeVariro(&base, local, server, deleted, Preference::none);
  // "news" is a default, "games" has a place in the base, and the two new lists follow by change
  // time, 11:00 before 12:00. "work" was changed at 5:00 and its tombstone is from 13:00, so
  // local's copy goes too.
  EXPECT_EQ(ids(merged.lists), (std::vector<std::string>{"news", "games", "early", "late"}));
  // Both start at 480, so the end decides: 540 comes before 600.
  EXPECT_EQ(ids(merged.schedules), (std::vector<std::string>{"s0", "s1"}));
  EXPECT_EQ(merged.currentBreak, (VariroBreak{at(10, 5), at(10, 20)}));
  EXPECT_EQ(merged.vacation, std::nullopt);

  // Without a base no list has a base position: the defaults, then by their last change.
  Variro fresh;  // the two default lists
  fresh.lists.push_back(list("games", at(9, 0)));
  Variro other;
  other.lists.push_back(list("work", at(5, 0)));
  other.vacation = VariroVacation{at(1, 0), at(20, 0)};
  const Variro firstSync = mergeVariro(nullptr, fresh, other, {}, Preference::serverFirst);
  // "work" changed at 5:00 and "games" at 9:00, so the server's list comes first by its time, not
  // by its side.
  EXPECT_EQ(ids(firstSync.lists), (std::vector<std::string>{"social", "news", "work", "games"}));
  EXPECT_EQ(firstSync.vacation, other.vacation);
}

}  // namespace
}  // namespace kova::Sync
