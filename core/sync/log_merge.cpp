/*
 * Builds one change log out of two by collapsing repeated ids, then ordering and trimming what is
 * left. `mergeLog` lays the local entries before the server's, and `uniqueChanges` relies on that,
 * because in a tie the entry met first stands as the local one. Trimming follows the sort, so the
 * oldest entries are the ones dropped.
 */
#include "core/sync/log_merge.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "core/sync/canonical_text.h"

namespace kova::Sync {

std::vector<ClaudeChange> uniqueChanges(const std::vector<ClaudeChange>& entries) {
  std::vector<const ClaudeChange*> held;
  // The keys view ids inside `entries`, which outlives the map, so a key stays valid after its
  // slot points to another entry.
  std::unordered_map<std::string_view, std::size_t> slot;  // id → index in `held`
  held.reserve(entries.size());
  slot.reserve(entries.size());
  for (const ClaudeChange& entry : entries) {
    auto [found, inserted] = slot.try_emplace(entry.id, held.size());
    if (inserted) {
      held.push_back(&entry);
      continue;
    }
    const ClaudeChange*& kept = held[found->second];
    if (kept->at != entry.at) {
      if (entry.at > kept->at) kept = &entry;
    } else if (!(*kept == entry)) {
      kept = &canonicalTie(*kept, entry, [](const ClaudeChange& c) { return recordText(c); });
    }
  }
  std::vector<ClaudeChange> joined;
  joined.reserve(held.size());
  for (const ClaudeChange* entry : held) joined.push_back(*entry);
  return joined;
}

std::vector<ClaudeChange> mergeLog(const std::vector<ClaudeChange>& local,
                                   const std::vector<ClaudeChange>& server) {
  std::vector<ClaudeChange> all;
  all.reserve(local.size() + server.size());
  all.insert(all.end(), local.begin(), local.end());
  all.insert(all.end(), server.begin(), server.end());
  std::vector<ClaudeChange> log = uniqueChanges(all);
  std::stable_sort(log.begin(), log.end(), [](const ClaudeChange& a, const ClaudeChange& b) {
    return std::tie(a.at, a.id) < std::tie(b.at, b.id);
  });
  // The size test keeps the subtraction inside the log: 70 entries lose their first 10, while 60
  // or fewer lose none.
  if (log.size() > logLimit) log.erase(log.begin(), log.end() - static_cast<std::ptrdiff_t>(logLimit));
  return log;
}

}  // namespace kova::Sync
