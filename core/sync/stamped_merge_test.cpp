/*
 * Checks the merge mostly through tasks that differ in id, title, stamp or day, compared as whole
 * lists after sorting by id. The cases cover presence on either side with and without a base,
 * ties, tombstones, duplicates and numbers that cannot be encoded. Where it matters which version
 * was chosen rather than what it contains, the tests call `pickStamped` or `indexStamped` directly
 * and compare addresses. A last test repeats the merge with block lists.
 */
#include "core/sync/stamped_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "core/model/tombstone.h"
#include "core/sync/canonical_text.h"

namespace kova::Sync {
namespace {

using Tasks = std::vector<DayTask>;

// The remaining fields are fixed, so two tasks made from the same arguments are equal records,
// which the comparisons with the base rely on.
DayTask task(std::string id, std::string title, double stamp, std::string day = "2026-03-02") {
  return DayTask{std::move(id), std::move(title), std::move(day), 25, 1, std::nullopt,
                 Date(stamp)};
}

// Sorts by id because the merge promises no order. An absent base is passed as null, which is
// distinct here from a base holding an empty list.
Tasks merged(const std::optional<Tasks>& base, const Tasks& local, const Tasks& server,
             const TombstoneMap& deleted = {}) {
  Tasks out = mergeStamped(base ? &*base : nullptr, local, server, deleted, Tombstone::task);
  std::sort(out.begin(), out.end(), [](const DayTask& a, const DayTask& b) { return a.id < b.id; });
  return out;
}

// In the second row the base holds v3, stamped later than both sides, yet v2 is expected: the base
// is not consulted when both sides have the id. The rows with a one-sided record differ only in
// whether the base holds an equal version.
TEST(MergeStampedTest, EveryRowOfTheCandidateTable) {
  const DayTask v1 = task("t", "first", 10), v2 = task("t", "second", 20),
                v3 = task("t", "third", 30), other = task("o", "other", 5);
  const std::optional<Tasks> noBase;
  struct Case {
    const char* name;
    std::optional<Tasks> base;
    Tasks local, server, expected;
  };
  const Case cases[] = {
      {"both sides, no base: the later stamp", noBase, {v3}, {v2}, {v3}},
      {"both sides, any base: the later stamp", Tasks{v3}, {v1}, {v2}, {v2}},
      {"local only, no base document: created here", noBase, {v2}, {}, {v2}},
      {"local only, not in the base: created here", Tasks{other}, {v2}, {}, {v2}},
      {"local only, changed since the base", Tasks{v1}, {v2}, {}, {v2}},
      {"local only, equal to the base: removed on the server", Tasks{v2}, {v2}, {}, {}},
      {"server only, no base document: created there", noBase, {}, {v2}, {v2}},
      {"server only, not in the base: created there", Tasks{other}, {}, {v2}, {v2}},
      {"server only, changed since the base", Tasks{v1}, {}, {v2}, {v2}},
      {"server only, equal to the base: removed here", Tasks{v2}, {}, {v2}, {}},
      {"only in the base", Tasks{v2, other}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(merged(c.base, c.local, c.server), c.expected) << c.name;
  }
}

// No field-by-field merge takes place: the rename at 20 is lost to the move at 30, whose title is
// still "Write".
TEST(MergeStampedTest, TheLaterVersionIsTakenWholeWhicheverSideHoldsIt) {
  const DayTask base = task("t", "Write", 10, "2026-03-02");
  const DayTask renamed = task("t", "Write the report", 20, "2026-03-02");
  const DayTask moved = task("t", "Write", 30, "2026-03-03");
  EXPECT_EQ(merged(Tasks{base}, {renamed}, {moved}), Tasks{moved});
  EXPECT_EQ(merged(Tasks{base}, {moved}, {renamed}), Tasks{moved});
}

TEST(MergeStampedTest, EqualStampsGoToTheCanonicalTieOnEveryDevice) {
  const DayTask a = task("t", "alpha", 10), b = task("t", "beta", 10);
  // Guards the premise: if the canonical text ordered these two the other way, the expectations
  // below would be wrong rather than the merge.
  ASSERT_TRUE(sortsAfter(recordText(b), recordText(a)));
  EXPECT_EQ(merged(std::nullopt, {a}, {b}), Tasks{b});
  EXPECT_EQ(merged(std::nullopt, {b}, {a}), Tasks{b});
  // Equal contents keep the version held.
  const DayTask same = a;
  // Addresses are compared because the two records are equal, so comparing values could not show
  // which one was returned.
  EXPECT_EQ(&pickStamped(a, same), &a);
  EXPECT_EQ(&pickStamped(same, a), &same);
  // Different stamps never look at the text: the later one, although "zzz" sorts after.
  const DayTask older = task("t", "zzz", 5);
  EXPECT_EQ(&pickStamped(older, b), &b);
  EXPECT_EQ(&pickStamped(b, older), &b);
}

// The record is stamped 1000, so tombstones at 1000 and 1001 drop it and one at 999.999 does not.
// The key carries the kind of record, so "meal:t" leaves the task "t" alone even at 2000.
TEST(MergeStampedTest, ATombstoneAtOrAfterTheStampDropsTheRecord) {
  const DayTask edited = task("t", "edited", 1000);
  struct Case {
    const char* name;
    TombstoneMap deleted;
    bool kept;
  };
  const Case cases[] = {
      {"no tombstone", {}, true},
      {"deleted at the same instant", {{"task:t", Date(1000)}}, false},
      {"deleted one millisecond earlier", {{"task:t", Date(999.999)}}, true},
      {"deleted later", {{"task:t", Date(1001)}}, false},
      {"a tombstone of another kind", {{"meal:t", Date(2000)}}, true},
  };
  for (const Case& c : cases) {
    // Edited on one side since the base, on both sides, and without a base.
    const Tasks expected = c.kept ? Tasks{edited} : Tasks{};
    // The base version differs from `edited`, so the one-sided record passes the base check and
    // the tombstone alone decides the result.
    EXPECT_EQ(merged(Tasks{task("t", "base", 1)}, {edited}, {}, c.deleted), expected) << c.name;
    EXPECT_EQ(merged(Tasks{task("t", "base", 1)}, {}, {edited}, c.deleted), expected) << c.name;
    EXPECT_EQ(merged(std::nullopt, {task("t", "older", 500)}, {edited}, c.deleted), expected)
        << c.name;
  }
  // A tombstone whose record exists nowhere changes nothing.
  const DayTask other = task("o", "other", 5);
  // The merge looks up tombstones by the ids in the two lists and does not walk the tombstones
  // themselves.
  EXPECT_EQ(merged(std::nullopt, {other}, {other}, {{"task:gone", Date(9)}}), Tasks{other});
}

TEST(MergeStampedTest, DuplicatesOfAnIdInOneListYieldOneRecord) {
  const DayTask early = task("t", "early", 10), late = task("t", "late", 20);
  EXPECT_EQ(merged(std::nullopt, {early, late}, {}), Tasks{late});
  EXPECT_EQ(merged(std::nullopt, {late, early}, {}), Tasks{late});
  EXPECT_EQ(merged(std::nullopt, {}, {early, late, early}), Tasks{late});
  // Local folds to the version at 20 and server to the one at 10, so the id is on both sides and
  // the later stamp wins. The duplicate in the base plays no part.
  EXPECT_EQ(merged(Tasks{early, early}, {late, early}, {early}), Tasks{late});

  const Tasks list = {early, task("u", "u", 1), late};
  StampedIndex<DayTask> index = indexStamped(list);
  ASSERT_EQ(index.size(), 2u);
  // The index must hold the address of the list's own third element, not of a copy: `late` at 20
  // replaced `early` at 10 as the stored pointer.
  EXPECT_EQ(index.at("t"), &list[2]);
  // Same stamp, different contents: the canonical tie, whichever is listed first.
  const DayTask a = task("t", "alpha", 10), b = task("t", "beta", 10);
  EXPECT_EQ(*indexStamped(Tasks{a, b}).at("t"), b);
  EXPECT_EQ(*indexStamped(Tasks{b, a}).at("t"), b);
}

// An id that is only in the base is not visited, so neither the base nor a tombstone can bring a
// record into the result.
TEST(MergeStampedTest, EmptySidesGiveAnEmptyListWhateverTheBaseHolds) {
  const Tasks base = {task("a", "a", 1), task("b", "b", 2)};
  EXPECT_TRUE(merged(base, {}, {}).empty());
  EXPECT_TRUE(merged(std::nullopt, {}, {}).empty());
  EXPECT_TRUE(merged(Tasks{}, {}, {}, {{"task:a", Date(1)}}).empty());
}

TEST(MergeStampedTest, WithoutABaseEveryIdOfBothListsLessTheDeleted) {
  const Tasks local = {task("a", "a", 1), task("b", "b here", 5), task("d", "d", 7)};
  const Tasks server = {task("b", "b there", 6), task("c", "c", 3)};
  // Calls the merge directly, so the order it produces is visible here. The type is spelled out
  // because `nullptr` gives the compiler nothing to deduce it from. Task "b" is taken at 6 over 5,
  // and "d", stamped 7, falls to its tombstone at 7.
  const Tasks result = mergeStamped<DayTask>(nullptr, local, server, {{"task:d", Date(7)}},
                                             Tombstone::task);
  // Local ids in their order, then the server's own.
  EXPECT_EQ(result, (Tasks{task("a", "a", 1), task("b", "b there", 6), task("c", "c", 3)}));
}

// JSON has no infinity, so writing the record's canonical text throws. That text is needed only
// when stamps are equal and contents differ: at 10 against 10 the merge fails, at 10 against 5 the
// stamp decides and the infinite value passes through.
TEST(MergeStampedTest, ANonFiniteNumberInASameStampTieFailsTheMerge) {
  DayTask bad = task("t", "bad", 10);
  bad.order = std::numeric_limits<double>::infinity();
  const DayTask good = task("t", "good", 10);
  EXPECT_THROW(merged(std::nullopt, {good}, {bad}), EncodeError);
  EXPECT_THROW(merged(std::nullopt, {bad, good}, {}), EncodeError);  // while indexing
  // Without a tie the record is never written.
  EXPECT_EQ(merged(std::nullopt, {bad}, {task("t", "older", 5)}), Tasks{bad});
}

TEST(MergeStampedTest, ServesTheShieldRecordsAsWell) {
  BlockList here, there;
  here.id = there.id = "social";
  here.name = "Social";
  there.name = "Social media";
  here.modifiedAt = Date(10);
  there.modifiedAt = Date(20);
  const std::vector<BlockList> base = {here};
  auto result = mergeStamped(&base, std::vector<BlockList>{here},
                             std::vector<BlockList>{there}, {}, Tombstone::blocklist);
  EXPECT_EQ(result, std::vector<BlockList>{there});
  // The local version at 20 differs from the base at 10, so its absence on the server does not
  // remove it; the tombstone at the same instant, 20, does.
  result = mergeStamped(&base, std::vector<BlockList>{there}, std::vector<BlockList>{},
                        {{"blocklist:social", Date(20)}}, Tombstone::blocklist);
  EXPECT_TRUE(result.empty());
}

}  // namespace
}  // namespace kova::Sync
