/*
 * Merges two versions of a record list against their common base by way of hash indexes that point
 * into the callers' lists. Duplicates within a list are folded while indexing, by the same choice
 * that later settles a record held on both sides. The merge then walks the local list and after it
 * the server's, erasing ids from the indexes as it goes, and copies a record only once it has
 * survived the base and tombstone checks.
 */
#include "core/sync/stamped_merge.h"

#include "core/model/day_task.h"
#include "core/model/focus_session.h"
#include "core/model/meal.h"
#include "core/sync/canonical_text.h"
#include "core/variro/block_list.h"
#include "core/variro/schedule.h"

namespace kova::Sync {

template <Stamped T>
const T& pickStamped(const T& held, const T& other) {
  // Equality is tested before the texts, so identical versions cost no encoding and cannot fail on
  // a number JSON cannot hold.
  if (held.modifiedAt == other.modifiedAt) {
    if (held == other) return held;
    return canonicalTie(held, other, [](const T& record) { return recordText(record); });
  }
  return other.modifiedAt > held.modifiedAt ? other : held;
}

template <Stamped T>
StampedIndex<T> indexStamped(const std::vector<T>& records) {
  StampedIndex<T> index;
  index.reserve(records.size());
  for (const T& record : records) {
    // The key views the record's own `id`, so the list must neither change nor go away while the
    // index is in use.
    auto [stored, inserted] = index.try_emplace(std::string_view(record.id), &record);
    if (!inserted) stored->second = &pickStamped(*stored->second, record);
  }
  return index;
}

template <Stamped T>
std::vector<T> mergeStamped(const std::vector<T>* base, const std::vector<T>& local,
                            const std::vector<T>& server, const TombstoneMap& deleted,
                            const TombstoneKey& key) {
  // A named list keeps both arms of the conditional below lvalues. With an inline empty vector it
  // would yield a temporary copy of the base, and the index would point into destroyed records.
  const std::vector<T> noRecords;
  const StampedIndex<T> baseIndex = indexStamped(base ? *base : noRecords);
  StampedIndex<T> localIndex = indexStamped(local);
  StampedIndex<T> serverIndex = indexStamped(server);

  std::vector<T> merged;
  merged.reserve(localIndex.size() + serverIndex.size());
  auto settle = [&](std::string_view id, const T* here, const T* there) {
    const T* candidate = nullptr;
    if (here && there) {
      candidate = &pickStamped(*here, *there);
    } else {
      // On one side only: gone when the other side removed it and this side left it unchanged.
      const T* only = here ? here : there;
      auto inBase = baseIndex.find(id);
      // The comparison covers the whole record, not just the stamp: any difference from the base
      // counts as a change and keeps the record.
      if (inBase == baseIndex.end() || !(*inBase->second == *only)) candidate = only;
    }
    if (!candidate) return;
    auto tombstone = deleted.find(key(id));
    if (tombstone != deleted.end() && tombstone->second >= candidate->modifiedAt) return;
    merged.push_back(*candidate);
  };

  // Each id once, in list order: an id leaves its indexes when it is settled.
  for (const T& record : local) {
    auto here = localIndex.find(record.id);
    // A missing id means an earlier duplicate settled it, with this record already weighed in by
    // `indexStamped`.
    if (here == localIndex.end()) continue;
    const T* localVersion = here->second;
    localIndex.erase(here);
    const T* serverVersion = nullptr;
    if (auto there = serverIndex.find(record.id); there != serverIndex.end()) {
      serverVersion = there->second;
      serverIndex.erase(there);
    }
    settle(record.id, localVersion, serverVersion);
  }
  // What is left in `serverIndex` now is on the server only, hence the null local version.
  for (const T& record : server) {
    auto there = serverIndex.find(record.id);
    if (there == serverIndex.end()) continue;
    const T* serverVersion = there->second;
    serverIndex.erase(there);
    settle(record.id, nullptr, serverVersion);
  }
  return merged;
}

// The template bodies live in this source file, so a further record type needs its own line below,
// or its callers fail to link.
#define KOVA_SYNC_STAMPED(T)                                                                   \
  static_assert(Stamped<T>);                                                                   \
  template const T& pickStamped<T>(const T&, const T&);                                        \
  template StampedIndex<T> indexStamped<T>(const std::vector<T>&);                             \
  template std::vector<T> mergeStamped<T>(const std::vector<T>*, const std::vector<T>&,        \
                                          const std::vector<T>&, const TombstoneMap&,          \
                                          const TombstoneKey&);

KOVA_SYNC_STAMPED(DayTask)
KOVA_SYNC_STAMPED(FocusSession)
KOVA_SYNC_STAMPED(Meal)
KOVA_SYNC_STAMPED(FavoriteMeal)
KOVA_SYNC_STAMPED(BlockList)
KOVA_SYNC_STAMPED(BlockSchedule)

#undef KOVA_SYNC_STAMPED

}  // namespace kova::Sync
