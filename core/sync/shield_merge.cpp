/*
 * Merges two shields into a new one: lists and schedules record by record with tombstones, the
 * break and vacation as whole records by preference. The merged lists are then ranked against the
 * default lists and the base and rebuilt in that order, and the schedules are sorted last. The
 * inputs are only read.
 */
#include "core/sync/shield_merge.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>

#include "core/model/tombstone.h"
#include "core/sync/list_order.h"
#include "core/sync/record_merge.h"
#include "core/sync/stamped_merge.h"
#include "core/variro/sites.h"

namespace kova::Sync {
namespace {

// An id that is not a default gets the number of defaults, one past their last index, so it ranks
// after all of them.
std::size_t defaultIndex(std::string_view id) {
  const std::vector<BlockList>& defaults = VariroSites::defaultLists();
  for (std::size_t i = 0; i < defaults.size(); ++i) {
    if (defaults[i].id == id) return i;
  }
  return defaults.size();
}

// With a repeated id the first place counts. The largest value puts lists the base lacks behind
// those it holds.
std::size_t firstIndex(std::string_view id, const std::vector<BlockList>* base) {
  if (base) {
    for (std::size_t i = 0; i < base->size(); ++i) {
      if ((*base)[i].id == id) return i;
    }
  }
  return std::numeric_limits<std::size_t>::max();
}

}  // namespace

ListRank listRank(const BlockList& list, const std::vector<BlockList>* base) {
  return ListRank{defaultIndex(list.id), firstIndex(list.id, base), list.modifiedAt, list.id};
}

bool listBefore(const BlockList& a, const BlockList& b, const std::vector<BlockList>* base) {
  return listRank(a, base) < listRank(b, base);
}

Variro mergeVariro(const Variro* base, const Variro& local, const Variro& server,
                   const TombstoneMap& deleted, Preference preference) {
  Variro merged = Variro::empty();
  merged.lists = mergeStamped(base ? &base->lists : nullptr, local.lists, server.lists, deleted,
                              Tombstone::blocklist);
  merged.schedules = mergeStamped(base ? &base->schedules : nullptr, local.schedules,
                                  server.schedules, deleted, Tombstone::schedule);
  // The merge returns one of the pointers it was given, or null, so the winner is copied out of
  // its shield below.
  const VariroBreak* currentBreak =
      mergeBreak(base ? maybe(base->currentBreak) : nullptr, maybe(local.currentBreak),
                 maybe(server.currentBreak), preference);
  if (currentBreak) merged.currentBreak = *currentBreak;
  const VariroVacation* vacation = mergeVacation(base ? maybe(base->vacation) : nullptr,
                                                 maybe(local.vacation), maybe(server.vacation),
                                                 preference);
  if (vacation) merged.vacation = *vacation;

  // Each list's rank once: a shield holds few lists, but ranking reads the base's list.
  const std::vector<BlockList>* baseLists = base ? &base->lists : nullptr;
  // Each rank views an id inside `merged.lists`, so that vector must stay untouched until the sort
  // is done.
  std::vector<std::pair<ListRank, std::size_t>> ranks;
  ranks.reserve(merged.lists.size());
  for (std::size_t i = 0; i < merged.lists.size(); ++i) {
    ranks.emplace_back(listRank(merged.lists[i], baseLists), i);
  }
  std::stable_sort(ranks.begin(), ranks.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<BlockList> lists;
  lists.reserve(merged.lists.size());
  // Moving a list out can invalidate the id view in its rank; from here on only the index is read.
  for (const auto& rank : ranks) lists.push_back(std::move(merged.lists[rank.second]));
  merged.lists = std::move(lists);
  sortSchedules(merged.schedules);
  return merged;
}

}  // namespace kova::Sync
