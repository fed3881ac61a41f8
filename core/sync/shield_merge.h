// The merge of the shield: its block lists and schedules record by record, its break and
// vacation as whole records, each list then put into its order.
//
// Block lists are ordered for the user: the two default lists first in their fixed order
// ("social", then "news"), then the lists the base already held, in the base's order, then the
// new ones, the oldest change first. Schedules go by their start, then their end, then id.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/base/date.h"
#include "core/model/app_data.h"
#include "core/sync/merge_value.h"

namespace kova::Sync {

// Where a block list stands: the index of its id among the default lists (2 when it is none of
// them), its first index in the base's lists (the largest number when the base lacks it or no
// base takes part), its `modifiedAt` and its id, compared in that order.
struct ListRank {
  std::size_t defaultIndex;
  std::size_t basePosition;
  Date modifiedAt;
  std::string_view id;  // the list's own id; valid while the list lives

  friend auto operator<=>(const ListRank&, const ListRank&) = default;
};

// The rank of `list` against the base's lists (null when no base takes part).
ListRank listRank(const BlockList& list, const std::vector<BlockList>* base);

// Whether `a` comes before `b`: its rank is smaller.
bool listBefore(const BlockList& a, const BlockList& b, const std::vector<BlockList>* base);

// The shield merged from the base (null when none takes part), local and server shields:
// lists and schedules by `mergeStamped` with the tombstones of "blocklist:" and "schedule:",
// the break and vacation by their record merges with the preference; lists then sorted by
// `listBefore` and schedules by (start, end, id). `EncodeError` when a tie meets a record with a
// number JSON cannot hold; the first such error of the steps above is passed on.
Variro mergeVariro(const Variro* base, const Variro& local, const Variro& server,
                   const TombstoneMap& deleted, Preference preference);

}  // namespace kova::Sync
