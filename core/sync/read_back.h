// The parts of the merged document as its JSON text would read them back, without writing and
// reading the whole text.
//
// The merged document is what its text reads back as: writing it fails on a number JSON cannot
// hold, reading it fails on a value the reader refuses (a workout id that is no UUID), and reads
// some texts into a form of their own (a UUID in upper case). A part that the base holds as it is
// needs neither: the base is a copy that was read back, so its text reads back as itself. Every
// other part is written as the whole text would hold it, and the parts of one kind are read back
// together. A part that does not read back fails the merge only once every part has been
// written (`finish`), so that a number JSON cannot hold is told first, as writing the whole text
// would tell it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/errors.h"
#include "core/base/json.h"
#include "core/sync/failure.h"

namespace kova::Sync {

class ReadBack {
 public:
  // The value `text` reads back as; none, remembered for `finish`, when it does not read.
  template <class T>
  std::optional<T> read(std::string_view text) {
    try {
      return json::decode<T>(text);
    } catch (const DecodeError&) {
      failed_ = true;
      return std::nullopt;
    }
  }

  // `value` as its text reads back: itself when the base holds it as it is (`inBase` equal to
  // it), else written and read back. `EncodeError` for a number JSON cannot hold.
  template <class T>
  T record(const T& value, const std::type_identity_t<T>* inBase) {
    if (inBase && *inBase == value) return value;
    std::optional<T> back = read<T>(json::encode(value));
    return back ? std::move(*back) : value;
  }
  template <class T>
  std::optional<T> record(const std::optional<T>& value, const std::type_identity_t<std::optional<T>>* inBase) {
    if (!value) return std::nullopt;
    return record(*value, inBase && *inBase ? &**inBase : nullptr);
  }

  // The records of a list in place: those the base holds as they are (a record of the base with
  // the same `id`, the first one, equal to it) stay; the others are written as one array and
  // read back together. `base` is null when no base takes part. `EncodeError` as `record`.
  template <class T>
  void list(std::vector<T>& records, const std::type_identity_t<std::vector<T>>* base) {
    std::unordered_map<std::string_view, const T*> held;
    if (base) {
      held.reserve(base->size());
      for (const T& record : *base) held.try_emplace(std::string_view(record.id), &record);
    }
    std::vector<std::size_t> others;
    json::Writer w;
    w.beginArray();
    for (std::size_t i = 0; i < records.size(); ++i) {
      auto found = held.find(std::string_view(records[i].id));
      if (found != held.end() && *found->second == records[i]) continue;
      others.push_back(i);
      w.value(records[i]);
    }
    w.endArray();
    if (others.empty()) return;
    std::optional<std::vector<T>> back = read<std::vector<T>>(w.text());
    if (!back) return;
    for (std::size_t k = 0; k < others.size(); ++k) records[others[k]] = std::move((*back)[k]);
  }

  // The entries of a map with text keys in place: those the base holds under the same key as
  // they are stay; the others are written as one object and read back together, each read entry
  // put in as the whole map's reading would put it. `EncodeError` as `record`.
  template <class Map>
  void entries(Map& map, const std::type_identity_t<Map>* base) {
    std::vector<typename Map::iterator> others;
    json::Writer w;
    w.beginObject();
    for (auto it = map.begin(); it != map.end(); ++it) {
      if (base) {
        auto found = base->find(it->first);
        if (found != base->end() && found->second == it->second) continue;
      }
      others.push_back(it);
      w.field(it->first, it->second);
    }
    w.endObject();
    if (others.empty()) return;
    std::optional<Map> back = read<Map>(w.text());
    if (!back) return;
    for (auto it : others) map.erase(it);
    for (auto& [key, value] : *back) map.insert_or_assign(key, std::move(value));
  }

  // Fails with `Failure` of `message` when a part did not read back.
  void finish(std::string_view message) const {
    if (failed_) throw Failure(std::string(message));
  }

 private:
  bool failed_ = false;
};

}  // namespace kova::Sync
