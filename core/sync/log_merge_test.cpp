#include "core/sync/log_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sync/canonical_text.h"

namespace kova::Sync {
namespace {

ClaudeChange entry(std::string id, double at, bool applied = true) {
  return ClaudeChange{std::move(id), Date(800000000.0 + at), "Moved squat to Friday", applied};
}

TEST(MergeLogTest, BothSidesJoinedOldestFirstAndTheNewestSixtyKept) {
  std::vector<ClaudeChange> local, server;
  for (int i = 0; i < 50; ++i) local.push_back(entry("l" + std::to_string(i), 2.0 * i));       // 0, 2, … 98
  for (int i = 0; i < 20; ++i) server.push_back(entry("s" + std::to_string(i), 2.0 * i + 61));  // 61, 63, … 99
  const std::vector<ClaudeChange> merged = mergeLog(local, server);
  ASSERT_EQ(merged.size(), logLimit);
  // 70 entries in all; the ten oldest (local's 0 … 18) are gone.
  EXPECT_EQ(merged.front().id, "l10");
  EXPECT_EQ(merged.back().id, "s19");
  for (std::size_t i = 1; i < merged.size(); ++i) EXPECT_LT(merged[i - 1].at, merged[i].at);

  // Equal times go by id.
  const std::vector<ClaudeChange> tied = mergeLog({entry("b", 5)}, {entry("a", 5)});
  EXPECT_EQ(tied.front().id, "a");
}

TEST(MergeLogTest, OneEntryPerIdTheLaterOrTheCanonicalTie) {
  EXPECT_EQ(mergeLog({entry("x", 5)}, {entry("x", 9)}), (std::vector<ClaudeChange>{entry("x", 9)}));
  EXPECT_EQ(mergeLog({entry("x", 9)}, {entry("x", 5)}), (std::vector<ClaudeChange>{entry("x", 9)}));
  EXPECT_EQ(mergeLog({entry("x", 5)}, {entry("x", 5)}), (std::vector<ClaudeChange>{entry("x", 5)}));

  // The same time, applied on one side only: the same entry whichever side holds which.
  const ClaudeChange applied = entry("x", 5, true), pending = entry("x", 5, false);
  const ClaudeChange& winner = sortsAfter(recordText(applied), recordText(pending)) ? applied : pending;
  EXPECT_EQ(mergeLog({applied}, {pending}), std::vector<ClaudeChange>{winner});
  EXPECT_EQ(mergeLog({pending}, {applied}), std::vector<ClaudeChange>{winner});

  // Repeats inside one side are joined too.
  EXPECT_EQ(uniqueChanges({entry("x", 1), entry("y", 2), entry("x", 3)}),
            (std::vector<ClaudeChange>{entry("x", 3), entry("y", 2)}));
}

}  // namespace
}  // namespace kova::Sync
