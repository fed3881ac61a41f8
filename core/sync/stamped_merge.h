// The merge of a list of stamped records, record by record.
//
// Six lists of the document hold records that carry their own identity and modification stamp:
// tasks, focus sessions, meals and favourite meals, and the shield's block lists and schedules.
// Two records with one `id` are two versions of one record, and a version is always taken whole:
// the later `modifiedAt` wins, and equal stamps with different contents go to the canonical tie
// of the records' typed canonical text. Against the base, a record that one side removed and the
// other left as it was stays removed, and a record changed since the base survives the other
// side's removal. A tombstone at or after a record's stamp removes it (a change and a deletion at
// the same instant end in the deletion); a change after the deletion brings the record back.
//
// The merge reads nothing of a record but its `id`, its `modifiedAt`, its equality and its JSON
// form. It works in time linear in the number of records: each list is indexed once into a hash
// map, and canonical text is written only for equal stamps with different contents.
#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/base/date.h"
#include "core/base/json.h"
#include "core/model/app_data.h"

namespace kova::Sync {

// What a record type needs to be merged here: an `id` text, a `modifiedAt` point in time,
// member-wise equality and a JSON form. `DayTask`, `FocusSession`, `Meal`, `FavoriteMeal`,
// `BlockList` and `BlockSchedule` meet it, and the operations below are built for those six.
template <class T>
concept Stamped = std::equality_comparable<T> && json::RecordCodec<T> && requires(const T& record) {
  { record.id } -> std::convertible_to<std::string_view>;
  { record.modifiedAt } -> std::convertible_to<Date>;
};

// A list indexed by id: one version per id, pointing into the list (valid while it lives).
template <class T>
using StampedIndex = std::unordered_map<std::string_view, const T*>;

// The tombstone key of an id (`Tombstone::task` and its siblings).
using TombstoneKey = std::function<std::string(std::string_view id)>;

// One of two versions of one record: `held` is the version already held (the local one, or the
// one indexed first), `other` the other one. Equal stamps: `held` when the two are equal, else
// `other` when its canonical text sorts after `held`'s, else `held`; otherwise the version with
// the later stamp. Every device holding the two versions picks the same one, unless their texts
// are equal. `EncodeError` when a tie meets a record with a number JSON cannot hold.
template <Stamped T>
const T& pickStamped(const T& held, const T& other);

// The list indexed by id, in a map reserved to the list's size. A second record with an id
// already indexed is combined with the stored one by `pickStamped` (stored, new). Fails as
// `pickStamped`.
template <Stamped T>
StampedIndex<T> indexStamped(const std::vector<T>& records);

// The three-way merge of one list: `base` is the list the two sides last agreed on (null when
// there is none, which counts as an empty list), `deleted` the joined tombstones, `key` the
// tombstone key of an id. The ids of `local` and `server` are visited; for each the candidate is
//   - on both sides: `pickStamped` (local, server);
//   - on one side only: that version, unless the base holds an equal version (the other side
//     removed it and this side did not change it);
// and a candidate whose tombstone is at or after its `modifiedAt` is dropped. One record per
// surviving id, in no order callers may rely on. `EncodeError` as `pickStamped`; then nothing is
// returned.
template <Stamped T>
std::vector<T> mergeStamped(const std::vector<T>* base, const std::vector<T>& local,
                            const std::vector<T>& server, const TombstoneMap& deleted,
                            const TombstoneKey& key);

}  // namespace kova::Sync
